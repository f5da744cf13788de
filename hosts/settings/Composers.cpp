#include "hosts/settings/Composers.h"

#include "hosts/settings/PreferenceStore.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

using namespace platform;

platform::Id SLServiceTypeTwitter = String::make("com.apple.social.twitter");

namespace settings::Composers {

namespace {

bool accountExists(const char* kind)
{
    auto accounts = PropertyList::readDictionary(accountsPath);
    return accounts && boolValue(accounts->objectForKey(kind));
}

std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

// A sheet in the style of the composers: a bar with Cancel and the action,
// then labelled lines.
void buildSheet(ViewController& controller, const std::string& title, const std::string& action, const std::vector<std::pair<std::string, std::string>>& lines)
{
    Rect screen = Screen::main()->bounds();
    auto view = View::create(screen);
    view->setBackgroundColor(Color::white());
    auto bar = make<NavigationBar>();
    bar->setFrame({ 0, 0, screen.width(), NavigationBar::height });
    auto item = NavigationItem::create();
    item->setTitle(title);
    bar->showItems(item, nullptr, nullptr, {});
    view->addSubview(bar);
    auto cancel = Label::create({ 10, 20, 80, 44 }, "Cancel");
    cancel->setTextColor(View::defaultTintColor());
    view->addSubview(cancel);
    auto send = Label::create({ screen.width() - 90, 20, 80, 44 }, action);
    send->setTextColor(View::defaultTintColor());
    send->setFont(Font::boldSystem(17));
    send->setTextAlignment(Label::Right);
    view->addSubview(send);
    double y = NavigationBar::height;
    auto font = Font::system(15);
    for (auto& [label, text] : lines) {
        // A labelled field is one line; the text a sheet is about wraps.
        std::vector<std::string> shown { label.empty() ? text : label + " " + text };
        if (label.empty() && !text.empty())
            shown = font->wrappedLines(text, screen.width() - 30);
        double height = std::max(44.0, 12 + 20 * double(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i) {
            double top = shown.size() == 1 ? y : y + 6 + 20 * double(i);
            auto line = Label::create({ 15, top, screen.width() - 30, shown.size() == 1 ? 44.0 : 20.0 }, shown[i]);
            line->setFont(font);
            view->addSubview(line);
        }
        auto rule = View::create({ 15, y + height - 0.5, screen.width() - 15, 0.5 });
        rule->setBackgroundColor(Color::grey(0.8, 1));
        view->addSubview(rule);
        y += height;
    }
    controller.setView(view);
}

void registerMail()
{
    Class* c = Class::define("MFMailComposeViewController", ViewController::staticClass());
    if (!c)
        return;
    for (auto* name : { "_subject", "_toRecipients", "_body", "_mailComposeDelegate" })
        c->addIvar(name);
    c->metaclass()->setMethod("canSendMail", method<bool(Id)>([](Id) { return accountExists("Mail"); }));
    c->setMethod("setSubject:", method<void(Id, Id)>([](Id self, Id subject) { setIvarNamed(self, "_subject", subject); }));
    c->setMethod("setToRecipients:", method<void(Id, Id)>([](Id self, Id recipients) { setIvarNamed(self, "_toRecipients", recipients); }));
    c->setMethod("setMessageBody:isHTML:", method<void(Id, Id, bool)>([](Id self, Id body, bool) { setIvarNamed(self, "_body", body); }));
    c->setMethod("setMailComposeDelegate:", method<void(Id, Id)>([](Id self, Id delegate) { setIvarNamed(self, "_mailComposeDelegate", delegate); }));
    c->setMethod("mailComposeDelegate", method<Id(Id)>([](Id self) { return ivarNamed(self, "_mailComposeDelegate"); }));
    c->setMethod("subject", method<Id(Id)>([](Id self) { return ivarNamed(self, "_subject"); }));
    c->setMethod("toRecipients", method<Id(Id)>([](Id self) { return ivarNamed(self, "_toRecipients"); }));
    c->setMethod("messageBody", method<Id(Id)>([](Id self) { return ivarNamed(self, "_body"); }));
    c->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) {
        std::string recipients;
        if (auto list = cast<Array>(ivarNamed(self, "_toRecipients"))) {
            for (auto& recipient : list->items())
                recipients += (recipients.empty() ? "" : ",") + textOf(recipient);
        }
        std::string subject = textOf(ivarNamed(self, "_subject"));
        if (auto controller = cast<ViewController>(self))
            buildSheet(*controller, "New Message", "Send", { { "To:", recipients }, { "Subject:", subject }, { "", textOf(ivarNamed(self, "_body")) } });
        PreferenceStore::report("mail " + recipients + " " + subject);
    }));
    // What the sheet's Cancel does: the delegate hears it and dismisses.
    c->setMethod("_cancel", method<void(Id)>([](Id self) {
        Id delegate = ivarNamed(self, "_mailComposeDelegate");
        if (respondsToSelector(delegate, "mailComposeController:didFinishWithResult:error:"))
            send(delegate, "mailComposeController:didFinishWithResult:error:", self, 0L, Id());
    }));
}

void registerSocial()
{
    Class* c = Class::define("SLComposeViewController", ViewController::staticClass());
    if (!c)
        return;
    c->addIvar("_serviceType");
    c->addIvar("_initialText");
    c->metaclass()->setMethod("isAvailableForServiceType:", method<bool(Id, Id)>([](Id, Id type) {
        return isEqualToString(type, textOf(SLServiceTypeTwitter)) && accountExists("Twitter");
    }));
    c->metaclass()->setMethod("composeViewControllerForServiceType:", method<Id(Id, Id)>([](Id cls, Id type) {
        Id controller = send<Id>(send<Id>(cls, "alloc"), "init");
        setIvarNamed(controller, "_serviceType", type);
        return controller;
    }));
    c->setMethod("setInitialText:", method<bool(Id, Id)>([](Id self, Id text) {
        setIvarNamed(self, "_initialText", text);
        return true;
    }));
    c->setMethod("initialText", method<Id(Id)>([](Id self) { return ivarNamed(self, "_initialText"); }));
    c->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) {
        std::string text = textOf(ivarNamed(self, "_initialText"));
        if (auto controller = cast<ViewController>(self))
            buildSheet(*controller, "Twitter", "Post", { { "", text } });
        PreferenceStore::report("post " + text);
    }));
}

}

void registerClasses()
{
    registerMail();
    registerSocial();
}

}
