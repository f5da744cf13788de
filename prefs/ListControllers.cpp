// The pane's shared page behaviour (its tint), the root page with its theme
// choosers, banner and support actions, and the button cell.
#include "prefs/Pane.h"
#include "prefs/SupportText.h"
#include "prefs/ThemeList.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <dlfcn.h>

using namespace platform;

namespace tessaline::prefs {

namespace {

// The classes are kept because sendSuper needs the class whose method is running. The receiver's
// own class would not do: for a root page it is a subclass of listControllerClass, and starting
// the search above it would find the same method again.
Class* listControllerClass = nullptr;
Class* listItemsControllerClass = nullptr;
Class* rootPageClass = nullptr;
Class* bannerCellClass = nullptr;
Class* buttonCellClass = nullptr;

constexpr long plainStyle = 0;

Id navigationBarOf(const Id& page)
{
    return send<Id>(send<Id>(page, "navigationController"), "navigationBar");
}

// The navigation bar is shared by the pages of its controller, so this tint outlasts the page that
// set it; the root page puts the earlier one back when it disappears.
void applyTint(const Id& page)
{
    send(navigationBarOf(page), "setTintColor:", Id(paneTint()));
    send(send<Id>(page, "view"), "setTintColor:", Id(paneTint()));
}

// As the platform's image loading does on a scale-2 screen: "name@2x.png"
// when the bundle has it, else the file named.
Ref<Image> bundleImage(const std::string& path)
{
    if (Screen::main()->scale() >= 2 && path.ends_with(".png")) {
        if (auto sharp = ImageCodec::decodeFile(path.substr(0, path.size() - 4) + "@2x.png").valueOr(nullptr))
            return sharp;
    }
    return ImageCodec::decodeFile(path).valueOr(nullptr);
}

std::vector<std::string> installedThemes()
{
    auto entries = FileManager::contentsOfDirectory(themesRoot);
    // The callback is how themeList() asks about the disk: false means nothing exists at the path,
    // and isDirectory is then left as it was.
    return themeList(entries, iPad, [](const std::string& path, bool& isDirectory) {
        if (!FileManager::fileExists(path))
            return false;
        isDirectory = FileManager::isDirectory(path);
        return true;
    });
}

Id rootSpecifiers(Id self)
{
    Id cached = ivarNamed(self, "_specifiers");
    // A missing or empty array counts as not loaded, so the next request tries the description
    // file again.
    if (auto rows = cast<Array>(cached); rows && rows->count())
        return cached;

    Id heart = bundleImage(std::string(bundleFolder) + "/heart.png");
    Id share = send<Id>(send<Id>(objc_getClass("UIBarButtonItem"), "alloc"), "initWithImage:style:target:action:", heart, plainStyle, self, "composeTweet");
    send(send<Id>(self, "navigationItem"), "setRightBarButtonItem:", share);

    Id rows = send<Id>(self, "loadSpecifiersFromPlistName:target:", text("TessalinePrefs"), self);
    // The rows go into the ivar before specifierForID: is sent below, so a lookup that comes back
    // to "specifiers" ends at the cache check above instead of loading a second time.
    setIvarNamed(self, "_specifiers", rows);

    std::vector<Id> names;
    for (auto& theme : installedThemes())
        names.push_back(String::make(theme));
    Id themes = Array::make(std::move(names));
    auto list = cast<Array>(rows);
    // The theme choosers are found by position, 2 and 6, and the count check covers both. A row
    // added ahead of them in "TessalinePrefs" would shift them, and these numbers must then change
    // too. The same array serves as values and titles, so what is stored is the name shown.
    if (list && list->count() > 6) {
        send(list->objectAtIndex(2), "setValues:titles:", themes, themes);
        send(list->objectAtIndex(6), "setValues:titles:", themes, themes);
    }

    Id copyright = send<Id>(self, "specifierForID:", text("copyright"));
    // This works on freshly loaded rows, since a filled cache returns earlier; the version is
    // therefore put into the footer once per load and does not pile up.
    if (auto footer = stringValue(send<Id>(copyright, "propertyForKey:", text("footerText"))))
        send(copyright, "setProperty:forKey:", text(footerWithVersion(*footer, versionString)), text("footerText"));
    return ivarNamed(self, "_specifiers");
}

Id presentingController()
{
    Id window = send<Id>(send<Id>(objc_getClass("UIApplication"), "sharedApplication"), "keyWindow");
    // Without a root controller to ask, the result is nil, and present() turns to the page's
    // navigation controller.
    return respondsToSelector(window, "rootViewController") ? send<Id>(window, "rootViewController") : Id();
}

void showError(const Id& page, const char* message)
{
    // The page is the alert's delegate, and the closing nil ends the list of other titles, leaving
    // "OK" as the one button.
    Id alert = send<Id>(send<Id>(objc_getClass("UIAlertView"), "alloc"), "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:",
        text("Error"), text(message), page, text("OK"), Id());
    send(alert, "show");
}

void present(const Id& page, const Id& composer)
{
    Id presenter = presentingController();
    if (!presenter)
        presenter = send<Id>(page, "navigationController");
    send(presenter, "presentViewController:animated:completion:", composer, true, std::function<void()>());
}

void composeTweet(Id self)
{
    Class* composerClass = objc_getClass("SLComposeViewController");
    // The symbol is looked up at run time, so the pane does not need it in order to load. dlsym
    // gives the address of the constant, not the string, hence the dereference; if it is absent
    // the service type stays nil.
    auto* service = static_cast<Id*>(dlsym(RTLD_DEFAULT, "SLServiceTypeTwitter"));
    Id serviceType = service ? *service : Id();
    if (!composerClass || !send<bool>(composerClass, "isAvailableForServiceType:", serviceType)) {
        showError(self, "Unable to tweet at this time.");
        return;
    }
    Id composer = send<Id>(composerClass, "composeViewControllerForServiceType:", serviceType);
    send<bool>(composer, "setInitialText:", text(tweetText));
    present(self, composer);
}

void openEmailLink(Id self)
{
    std::string system = stringValue(send<Id>(send<Id>(objc_getClass("UIDevice"), "currentDevice"), "systemVersion")).value_or("");
    std::string model = machineName();
    Class* composerClass = objc_getClass("MFMailComposeViewController");
    // Both the class and the ability to send are checked before a composer is made; on a device
    // with no mail account set up the user gets the alert instead.
    if (!composerClass || !send<bool>(composerClass, "canSendMail")) {
        showError(self, "You seem to be unable to send emails.");
        return;
    }
    Id composer = send<Id>(send<Id>(composerClass, "alloc"), "init");
    // The mail composer does not close itself. It reports to this delegate, and
    // mailComposeFinished() dismisses it; without the delegate it would stay on screen.
    send(composer, "setMailComposeDelegate:", self);
    send(composer, "setSubject:", Id(String::make(supportMailSubject(versionString, model, system))));
    send(composer, "setToRecipients:", Id(Array::make({ String::make(TESSALINE_SUPPORT_MAIL_ADDRESS) })));
    present(self, composer);
}

// The result and the error are ignored: sent, saved, cancelled and failed mails all just close the
// composer.
void mailComposeFinished(Id, Id composer, long, Id)
{
    send(composer, "dismissViewControllerAnimated:completion:", true, std::function<void()>());
}

void openTwitterLink(Id)
{
    Id application = send<Id>(objc_getClass("UIApplication"), "sharedApplication");
    Class* urlClass = objc_getClass("NSURL");
    Id app = send<Id>(urlClass, "URLWithString:", text("twitter:///user?screen_name=" TESSALINE_PROFILE_HANDLE));
    // The app's own scheme is tried first; if nothing installed handles it, the profile opens as a
    // web page.
    if (send<bool>(application, "canOpenURL:", app))
        send<bool>(application, "openURL:", app);
    else
        send<bool>(application, "openURL:", send<Id>(urlClass, "URLWithString:", text(TESSALINE_PROFILE_WEB_URL)));
}

Id bannerCellInit(Id self, long, Id reuseIdentifier, Id specifier)
{
    // The caller's style is dropped and the base class is given 0 whatever was asked for.
    self = sendSuper<Id>(bannerCellClass, self, "initWithStyle:reuseIdentifier:specifier:", 0L, reuseIdentifier, specifier);
    auto cell = cast<View>(self);
    if (!cell)
        return self;
    Rect frame = cell->frame();
    // The banner is 100 high whatever height the cell has at this moment; the width follows the
    // cell, through the container's flexible width.
    Rect bannerFrame { frame.x(), frame.y(), frame.width(), 100 };
    auto container = View::create(bannerFrame);
    container->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto image = ImageView::create(bannerFrame);
    if (iPad) {
        image->setImage(bundleImage("/Library/PreferenceBundles/TessalinePrefs.bundle/banner_ipad.png"));
        image->setAutoresizingMask(Autoresizing::FlexibleWidth);
        // Aspect fill scales the image until it covers the frame, so part of it can reach outside.
        // The container's clipping cuts that off and also makes its rounded corners apply to the
        // image.
        image->setContentMode(ContentMode::ScaleAspectFill);
        container->layer().setCornerRadius(5);
        container->setClipsToBounds(true);
    } else {
        image->setImage(bundleImage("/Library/PreferenceBundles/TessalinePrefs.bundle/banner_iphone.png"));
    }
    container->addSubview(image);
    if (auto content = cast<View>(send<Id>(self, "contentView")))
        content->addSubview(container);
    return self;
}

}

void defineListControllers()
{
    Class* listBase = frameworkClass("PSListController");
    Class* itemsBase = frameworkClass("PSListItemsController");
    Class* cellBase = frameworkClass("PSTableCell");
    // With any of the three base classes absent nothing is defined here, and defineOptionPages(),
    // which looks up "QVTLPSListController" by name, then stops as well.
    if (!listBase || !itemsBase || !cellBase)
        return;

    listControllerClass = Class::define("QVTLPSListController", listBase);
    listControllerClass->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool animated) {
        sendSuper(listControllerClass, self, "viewWillAppear:", animated);
        // The bar's own tint has to be read before applyTint() overwrites it. Once a colour is
        // held it is kept, so later pages do not record the pane's tint as the default.
        if (!defaultBarTint)
            defaultBarTint = cast<Color>(send<Id>(navigationBarOf(self), "tintColor"));
        applyTint(self);
    }));

    // This page descends from another framework class and so needs its own override to be tinted;
    // saving the bar's earlier tint is left to the class above.
    listItemsControllerClass = Class::define("QVTLPSListItemsController", itemsBase);
    listItemsControllerClass->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool animated) {
        sendSuper(listItemsControllerClass, self, "viewWillAppear:", animated);
        applyTint(self);
    }));

    // The root page inherits the tinting from listControllerClass and adds the restoring. That
    // also happens when a subpage covers it, but the subpage's viewWillAppear: tints the bar
    // again.
    rootPageClass = Class::define("TessalinePrefsListController", listControllerClass);
    rootPageClass->setMethod("viewWillDisappear:", method<void(Id, bool)>([](Id self, bool animated) {
        sendSuper(rootPageClass, self, "viewWillDisappear:", animated);
        send(navigationBarOf(self), "setTintColor:", Id(defaultBarTint));
    }));
    rootPageClass->setMethod("specifiers", method(rootSpecifiers));
    rootPageClass->setMethod("composeTweet", method(composeTweet));
    rootPageClass->setMethod("openEmailLink", method(openEmailLink));
    rootPageClass->setMethod("mailComposeController:didFinishWithResult:error:", method(mailComposeFinished));
    rootPageClass->setMethod("openTwitterLink", method(openTwitterLink));

    bannerCellClass = Class::define("TLBannerCell", cellBase);
    bannerCellClass->setMethod("initWithStyle:reuseIdentifier:specifier:", method(bannerCellInit));

    buttonCellClass = Class::define("QVTLButtonCell", cellBase);
    buttonCellClass->setMethod("layoutSubviews", method<void(Id)>([](Id self) {
        sendSuper(buttonCellClass, self, "layoutSubviews");
        // The colour is set after the base class has laid the cell out, and again on each pass, so
        // a colour set during that layout does not last.
        send(send<Id>(self, "titleTextLabel"), "setTextColor:", Id(paneTint()));
    }));
}

}
