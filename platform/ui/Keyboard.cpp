/*
 * Builds the on-screen keyboard and connects it to the text field being edited. attach records the
 * field and calls show, which lays out keys for its keyboard type and reveals the window; detach
 * hides it again. A pressed key sends typeKey: to one shared target, which edits whichever field
 * is first responder at that moment. Everything lives in a single state object, whose window, view
 * and key target are created together on first use.
 */
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakReference.h"

#include <vector>

namespace platform::Keyboard {

namespace {

// If window is set, view and keyTarget are too. The field is held weakly, so the keyboard never
// keeps it alive. shownType is the type the present keys were built for, -1 before the first
// build.
struct State {
    Ref<Window> window;
    Ref<View> view;
    Id keyTarget;
    WeakReference<TextField> field;
    long shownType = -1;
};

State& state()
{
    // Never deleted, so no views are torn down during static destruction.
    static State* keyboard = new State;
    return *keyboard;
}

// The keys' target: a key's title is what it types.
Class* keyTargetClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIKeyboardKeyTarget", rootClass());
        c->setMethod("typeKey:", method<void(Id, Id)>([](Id, Id sender) {
            auto key = cast<Button>(sender);
            // Looked up at each press rather than stored in the key, so the same keys serve one
            // field after another.
            auto field = firstResponder();
            if (!key || !field)
                return;
            // The title is compared whole: the delete key erases, "space" types one blank, and
            // other titles are inserted as they stand.
            std::string text = key->currentTitle();
            if (text == deleteKey)
                field->deleteBackward();
            else if (!text.empty())
                field->insertText(text == "space" ? " " : text);
        }));
        return c;
    }();
    return cls;
}

Ref<Button> key(Rect frame, const std::string& title, double fontSize)
{
    auto button = Button::create(Button::Type::Custom, frame);
    button->setBackgroundColor(Color::grey(0.99, 1));
    // A key with an empty title gets no target either, so pressing it sends nothing.
    if (!title.empty()) {
        button->setTitle(String::make(title), ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        // keyTarget must exist by now; show sees to that by calling window before it builds any
        // keys.
        button->addTarget(state().keyTarget, "typeKey:", ControlEvent::TouchUpInside);
    }
    button->setTitleFont(Font::system(fontSize));
    return button;
}

bool onPad()
{
    return Device::current()->userInterfaceIdiom() == DeviceDescription::Idiom::Pad;
}

// The pad's keys keep their own size on its wide screen, rounded and set
// apart, instead of a phone's keys stretched across it.
constexpr double padKeyWidth = 57;
constexpr double padKeyPitch = 69;
constexpr double padNumberKeyHeight = 56;
constexpr double padRowGap = 8;

const char* const numberPadTitles[4][3] = { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "", "0", deleteKey } };

bool isNumberPadFunctionKey(int row, int column)
{
    // The two outer keys of the bottom row, on either side of the 0.
    return row == 3 && column != 1;
}

const Ref<Color>& functionKeyColor()
{
    static const Ref<Color> color = Color::rgba(187 / 255.0, 194 / 255.0, 201 / 255.0, 1);
    return color;
}

void buildPhoneNumberPad(View& pad, double width)
{
    // Two gaps of one point separate three columns. At a width of 320 a column is 106 wide and
    // they start at 0, 107 and 214. Rows after the first start half a point late and are half a
    // point shorter, so the last ends at 162.5 + 53.5 = 216, the phone's keyboard height.
    double column = (width - 2) / 3;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 3; ++c) {
            Rect frame { c * (column + 1), row * 54.0 + (row ? 0.5 : 0), column, row ? 53.5 : 54.0 };
            auto button = key(frame, numberPadTitles[row][c], 25);
            if (isNumberPadFunctionKey(row, c))
                button->setBackgroundColor(functionKeyColor());
            pad.addSubview(button);
        }
    }
}

void buildPadNumberPad(View& pad, double width)
{
    // Centres the block of three keys, 2 * 69 + 57 = 195 wide: on a width of 768 it starts at
    // 286.5. Downwards, 8 + 4 * (56 + 8) = 264 fills the pad's keyboard height, with a gap left
    // under the last row.
    double left = (width - 2 * padKeyPitch - padKeyWidth) / 2;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 3; ++c) {
            Rect frame { left + c * padKeyPitch, padRowGap + row * (padNumberKeyHeight + padRowGap), padKeyWidth, padNumberKeyHeight };
            auto button = key(frame, numberPadTitles[row][c], 25);
            button->layer().setCornerRadius(5);
            if (isNumberPadFunctionKey(row, c))
                button->setBackgroundColor(functionKeyColor());
            pad.addSubview(button);
        }
    }
}

void buildDefaultKeyboard(View& board, double width)
{
    static const char* rows[] = { "1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm#" };
    bool pad = onPad();
    // A phone divides its width among ten keys: at 320 the pitch is 31.4 and a key 27.4 wide. The
    // pad's pitch is fixed, so its rows leave wider margins instead.
    double pitch = pad ? padKeyPitch : (width - 6) / 10;
    double keyWidth = pad ? padKeyWidth : pitch - 4;
    double keyHeight = pad ? 42 : 38;
    double rowPitch = pad ? 50 : 43;
    for (int row = 0; row < 4; ++row) {
        std::string letters = rows[row];
        // Centres each row by its own length, then adds half the gap between keys. At 320 the
        // ten-key rows start at 5 and the nine-key row at 20.7.
        double inset = (width - letters.size() * pitch) / 2 + (pitch - keyWidth) / 2;
        for (size_t i = 0; i < letters.size(); ++i) {
            auto button = key({ inset + i * pitch, 8 + row * rowPitch, keyWidth, keyHeight }, std::string(1, letters[i]), 20);
            button->layer().setCornerRadius(5);
            board.addSubview(button);
        }
    }
    double bottom = 8 + 4 * rowPitch;
    auto space = key({ width * 0.25, bottom, width * 0.5, keyHeight }, "space", 16);
    space->layer().setCornerRadius(5);
    board.addSubview(space);
    double eraseWidth = pad ? padKeyWidth * 1.5 : pitch * 1.5;
    // On the pad the erase key ends flush with the last key of a ten-key row: at 768 the margin is
    // 39 + 6 = 45, so both end at 723. A phone leaves 2 points.
    double eraseRight = pad ? (width - 10 * pitch) / 2 + (pitch - keyWidth) / 2 : 2;
    auto erase = key({ width - eraseWidth - eraseRight, bottom, eraseWidth, keyHeight }, deleteKey, 16);
    erase->layer().setCornerRadius(5);
    board.addSubview(erase);
}

void show(long type)
{
    auto& keyboard = state();
    // Called for its effect: it creates the view that is used below.
    window();
    Rect screen = Screen::main()->bounds();
    double keyboardHeight = height();
    // Keys are rebuilt only when the type differs from the last one shown, so moving between
    // fields of one type keeps them.
    if (keyboard.shownType != type) {
        // Walks a copy, because removeFromSuperview changes the view's own list.
        for (auto& subview : std::vector<Ref<View>>(keyboard.view->subviews()))
            subview->removeFromSuperview();
        if (type == TextField::NumberPad && onPad())
            buildPadNumberPad(*keyboard.view, screen.width());
        else if (type == TextField::NumberPad)
            buildPhoneNumberPad(*keyboard.view, screen.width());
        else
            buildDefaultKeyboard(*keyboard.view, screen.width());
        keyboard.shownType = type;
    }
    keyboard.view->setFrame({ 0, screen.height() - keyboardHeight, screen.width(), keyboardHeight });
    keyboard.window->setHidden(false);
}

}

Ref<Window> window()
{
    auto& keyboard = state();
    if (!keyboard.window) {
        // Created before any key, since keys take it as their target when they are made.
        keyboard.keyTarget = keyTargetClass()->createInstance();
        keyboard.window = Window::create();
        keyboard.window->setBackgroundColor(nullptr);
        keyboard.view = View::create();
        keyboard.view->setBackgroundColor(Color::rgba(209 / 255.0, 213 / 255.0, 219 / 255.0, 1));
        keyboard.window->addSubview(keyboard.view);
    }
    return keyboard.window;
}

Ref<View> view()
{
    // Makes sure the view exists, so the result is not null even before the keyboard was first
    // shown.
    window();
    return state().view;
}

double height()
{
    // The number pad builders' row sizes add up to these heights; change them together.
    return onPad() ? 264 : 216;
}

Ref<TextField> firstResponder()
{
    // Null when no field is attached, and also once the attached one has died.
    return state().field.get();
}

Ref<Button> keyFor(const std::string& text)
{
    auto& keyboard = state();
    // A hidden keyboard offers no keys, although the old ones are still in its view.
    if (!keyboard.window || keyboard.window->isHidden())
        return nullptr;
    // The space bar is found by its title, so a blank is translated the opposite way to typeKey:.
    std::string title = text == " " ? "space" : text;
    for (auto& subview : keyboard.view->subviews()) {
        auto button = cast<Button>(Id(subview));
        if (button && !button->isHidden() && button->currentTitle() == title)
            return button;
    }
    return nullptr;
}

void attach(TextField& field)
{
    // Replaces an earlier field without a detach; show then switches the keys if the new field's
    // type differs.
    state().field = WeakReference<TextField>(&field);
    show(field.keyboardType());
}

void detach(TextField& field)
{
    auto& keyboard = state();
    // Only the current field may hide the keyboard. If a new field attaches before the old one
    // detaches, the late call is ignored and the keyboard stays up.
    if (keyboard.field.get().get() != &field)
        return;
    keyboard.field = {};
    if (keyboard.window)
        keyboard.window->setHidden(true);
}

}
