/*
 * Defines the mail and post composers as runtime classes whose setters only store values in
 * instance variables. When viewWillAppear: arrives, the stored values are read, the whole view is
 * built from them, and a line saying what was shown goes to PreferenceStore. Values must therefore
 * be set before the controller appears; a later change shows only at its next appearance. Whether
 * a composer is available depends on the accounts property list.
 */
#include "hosts/settings/Composers.h"

#include "hosts/settings/PreferenceStore.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

using namespace platform;

platform::Id SLServiceTypeTwitter = String::make("com.apple.social.twitter");

namespace settings::Composers {

namespace {

// The list is read again on each call, so an account added or removed counts from the next
// question on. If the list can't be read, there is no account.
bool accountExists(const char* kind)
{
    auto accounts = PropertyList::readDictionary(accountsPath);
    return accounts && boolValue(accounts->objectForKey(kind));
}

// A value that gives no string becomes empty text, so a field that was never set still gets its
// line in the sheet.
std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

bool onPad()
{
    return Device::current()->userInterfaceIdiom() == DeviceDescription::Idiom::Pad;
}

// The pad's form sheet, as its mail composer shows: this size in the
// middle of the dimmed screen.
constexpr Size formSheetSize { 540, 620 };
// The post composer's card: this much narrower than a phone's screen, at
// most a form sheet wide on a pad, over the dimmed screen and above the
// keyboard.
constexpr double cardMargin = 8;
// The part of a navigation bar below the status bar, which is all that a card or form sheet shows
// of it.
constexpr double barHeight = NavigationBar::height - StatusBar::height;
// What a post may hold, the card's count counting down from it.
constexpr long postLength = 140;

// This becomes the controller's whole view, with the form sheet or card as its subview.
Ref<View> dimmedBackdrop(Rect screen)
{
    auto view = View::create(screen);
    view->setBackgroundColor(Color::grey(0, 0.4));
    return view;
}

// A sheet's bar with Cancel, the title and the action, `top` points below
// the sheet's top edge (a full-screen sheet's bar takes in the status bar).
void addBar(View& sheet, const std::string& title, const std::string& action, double top)
{
    double width = sheet.bounds().width();
    auto bar = make<NavigationBar>();
    // The frame starts a status bar's height above `top`. With `top` at the status bar's height it
    // starts at 0 and fills in behind the status bar; with `top` at 0 that part lies above the
    // sheet, whose clipping cuts it off.
    bar->setFrame({ 0, top - StatusBar::height, width, NavigationBar::height });
    auto item = NavigationItem::create();
    item->setTitle(title);
    bar->showItems(item, nullptr, nullptr, {});
    sheet.addSubview(bar);
    // Cancel and the action are labels of the sheet, not items of the bar, and are added after it
    // so that they draw over it.
    auto cancel = Label::create({ 10, top, 80, barHeight }, "Cancel");
    cancel->setTextColor(View::defaultTintColor());
    sheet.addSubview(cancel);
    auto send = Label::create({ width - 90, top, 80, barHeight }, action);
    send->setTextColor(View::defaultTintColor());
    send->setFont(Font::boldSystem(17));
    send->setTextAlignment(Label::Right);
    sheet.addSubview(send);
}

// The mail composer: a bar, then labelled lines and the body, which wraps.
// Full screen on a phone, a form sheet on a pad.
void buildMailSheet(ViewController& controller, const std::vector<std::pair<std::string, std::string>>& lines)
{
    Rect screen = Screen::main()->bounds();
    // On a phone `view` and `sheet` are the same view. On a pad `sheet` becomes a child of the
    // backdrop, so the contents go into `sheet` but the controller must be given `view`.
    Ref<View> view = onPad() ? dimmedBackdrop(screen) : View::create(screen);
    Ref<View> sheet = view;
    double top = StatusBar::height;
    if (onPad()) {
        // On a 768 by 1024 screen the form sheet's corner is at (768 - 540) / 2 = 114 and (1024 -
        // 620) / 2 = 202.
        sheet = View::create({ (screen.width() - formSheetSize.width) / 2, (screen.height() - formSheetSize.height) / 2, formSheetSize.width, formSheetSize.height });
        sheet->layer().setCornerRadius(6);
        sheet->setClipsToBounds(true);
        view->addSubview(sheet);
        top = 0;
    }
    sheet->setBackgroundColor(Color::white());
    addBar(*sheet, "New Message", "Send", top);
    double width = sheet->bounds().width();
    double y = top + barHeight;
    auto font = Font::system(15);
    for (auto& [label, text] : lines) {
        // A labelled field is one line; the text a sheet is about wraps.
        auto line = Label::create({}, label.empty() ? text : label + " " + text);
        line->setFont(font);
        // Zero means no limit on the lines. The font and this limit must be set before the label
        // is measured below, or the height would be for other text settings.
        line->setNumberOfLines(label.empty() ? 0 : 1);
        // Measured at the width the label then gets, with 12 points of room and at least 44 in
        // all: text 18 high gives 30 and so a row of 44, text 100 high gives a row of 112.
        double height = std::max(44.0, 12 + line->sizeThatFits({ width - 30, 0 }).height);
        line->setFrame({ 15, y, width - 30, height });
        sheet->addSubview(line);
        // The rule lies inside the row's last half point, so it adds nothing to `y`, and runs from
        // the text's left edge to the sheet's right edge.
        auto rule = View::create({ 15, y + height - 0.5, width - 15, 0.5 });
        rule->setBackgroundColor(Color::grey(0.8, 1));
        sheet->addSubview(rule);
        y += height;
    }
    controller.setView(view);
}

// The post composer: a card with a bar, the text (which takes the
// keyboard) and the characters left, above the keyboard.
void buildPostCard(ViewController& controller, const std::string& text)
{
    Rect screen = Screen::main()->bounds();
    auto view = dimmedBackdrop(screen);
    // A 320-point screen gives a card 304 wide; a 768-point one would give 752 and is held to 540.
    double width = std::min(screen.width() - 2 * cardMargin, formSheetSize.width);
    double top = StatusBar::height + cardMargin;
    // The second value is the room left between the card's top and the keyboard, less a margin.
    // With a 20-point status bar the top is 28, so on a 480-point screen a 260-point keyboard
    // would leave 480 - 260 - 28 - 8 = 184, and the card would be that high instead of 200.
    double height = std::min(onPad() ? 260.0 : 200.0, screen.height() - Keyboard::height() - top - cardMargin);
    auto card = View::create({ (screen.width() - width) / 2, top, width, height });
    card->setBackgroundColor(Color::grey(0.97, 1));
    card->layer().setCornerRadius(8);
    card->setClipsToBounds(true);
    view->addSubview(card);
    addBar(*card, "Twitter", "Post", 0);
    // The text ends 30 points above the card's foot, and the count starts 28 above it, so the two
    // don't overlap.
    auto entry = TextField::create({ 10, barHeight + 6, width - 20, height - barHeight - 36 });
    // Without its own fill and border the field shows the card's grey behind the text.
    entry->setBackgroundColor(nullptr);
    entry->layer().setBorderWidth(0);
    entry->setNumberOfLines(0);
    entry->setFont(Font::system(17));
    entry->setText(text);
    card->addSubview(entry);
    std::string drawable = Utf8::repaired(text);
    // Counts the bytes that begin a UTF-8 character, skipping continuation bytes, whose top two
    // bits are 10. An "é" stored in two bytes counts once, as does a four-byte emoji. Text over
    // the limit gives a negative number: 150 characters show as -10.
    long left = postLength - long(std::ranges::count_if(drawable, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
    auto count = Label::create({ width - 70, height - 28, 60, 22 }, std::to_string(left));
    count->setFont(Font::system(15));
    count->setTextColor(Color::grey(0.55, 1));
    count->setTextAlignment(Label::Right);
    card->addSubview(count);
    controller.setView(view);
    // Left until last, when the field is already part of the controller's view.
    entry->becomeFirstResponder();
}

void registerMail()
{
    Class* c = Class::define("MFMailComposeViewController", ViewController::staticClass());
    if (!c)
        return;
    // The methods below find these variables by name, so a name changed here must change there
    // too.
    for (auto* name : { "_subject", "_toRecipients", "_body", "_mailComposeDelegate" })
        c->addIvar(name);
    // Set on the metaclass, which makes it a class method: it is asked of the class before a
    // composer exists.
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
            // Joined with commas and no spaces, "a" and "b" giving "a,b"; the sheet and the report
            // use the same string.
            for (auto& recipient : list->items())
                recipients += (recipients.empty() ? "" : ",") + textOf(recipient);
        }
        std::string subject = textOf(ivarNamed(self, "_subject"));
        // The body has an empty label, which is what lets buildMailSheet wrap it.
        if (auto controller = cast<ViewController>(self))
            buildMailSheet(*controller, { { "To:", recipients }, { "Subject:", subject }, { "", textOf(ivarNamed(self, "_body")) } });
        // The report holds the recipients and subject but not the body, for example "mail a,b
        // Hello".
        PreferenceStore::report("mail " + recipients + " " + subject);
    }));
    // What the sheet's Cancel does: the delegate hears it and dismisses.
    c->setMethod("_cancel", method<void(Id)>([](Id self) {
        Id delegate = ivarNamed(self, "_mailComposeDelegate");
        // The result 0 is MessageUI's value for a cancelled mail. A delegate that lacks the method
        // is not sent it.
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
        // The type is compared by its characters, so another string object with the same text
        // matches too. The accounts list is read only once the type has matched.
        return isEqualToString(type, textOf(SLServiceTypeTwitter)) && accountExists("Twitter");
    }));
    c->metaclass()->setMethod("composeViewControllerForServiceType:", method<Id(Id, Id)>([](Id cls, Id type) {
        // The receiver itself is sent alloc, so a subclass asked for a composer makes one of its
        // own class.
        Id controller = send<Id>(send<Id>(cls, "alloc"), "init");
        setIvarNamed(controller, "_serviceType", type);
        return controller;
    }));
    c->setMethod("setInitialText:", method<bool(Id, Id)>([](Id self, Id text) {
        setIvarNamed(self, "_initialText", text);
        return true;
    }));
    c->setMethod("initialText", method<Id(Id)>([](Id self) { return ivarNamed(self, "_initialText"); }));
    // Each appearance builds a new card from the initial text, so text typed into an earlier card
    // is not carried over.
    c->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) {
        std::string text = textOf(ivarNamed(self, "_initialText"));
        if (auto controller = cast<ViewController>(self))
            buildPostCard(*controller, text);
        PreferenceStore::report("post " + text);
    }));
}

}

// The two don't depend on each other: if one class can't be defined, its function returns early
// and the other still runs.
void registerClasses()
{
    registerMail();
    registerSocial();
}

}
