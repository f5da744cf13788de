#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakReference.h"

#include <vector>

namespace platform::Keyboard {

namespace {

struct State {
    Ref<Window> window;
    Ref<View> view;
    Id keyTarget;
    WeakReference<TextField> field;
    long shownType = -1;
};

State& state()
{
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
            auto field = firstResponder();
            if (!key || !field)
                return;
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
    if (!title.empty()) {
        button->setTitle(String::make(title), ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->addTarget(state().keyTarget, "typeKey:", ControlEvent::TouchUpInside);
    }
    button->setTitleFont(Font::system(fontSize));
    return button;
}

void buildNumberPad(View& pad, double width)
{
    static const char* titles[4][3] = { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "", "0", deleteKey } };
    double column = (width - 2) / 3;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 3; ++c) {
            Rect frame { c * (column + 1), row * 54.0 + (row ? 0.5 : 0), column, row ? 53.5 : 54.0 };
            auto button = key(frame, titles[row][c], 25);
            if (row == 3 && c != 1)
                button->setBackgroundColor(Color::rgba(187 / 255.0, 194 / 255.0, 201 / 255.0, 1));
            pad.addSubview(button);
        }
    }
}

void buildDefaultKeyboard(View& board, double width)
{
    static const char* rows[] = { "1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm#" };
    double keyWidth = (width - 6) / 10;
    for (int row = 0; row < 4; ++row) {
        std::string letters = rows[row];
        double inset = (width - letters.size() * keyWidth) / 2;
        for (size_t i = 0; i < letters.size(); ++i) {
            auto button = key({ inset + i * keyWidth + 2, 8 + row * 43.0, keyWidth - 4, 38 }, std::string(1, letters[i]), 20);
            button->layer().setCornerRadius(5);
            board.addSubview(button);
        }
    }
    auto space = key({ width * 0.25, 8 + 4 * 43.0, width * 0.5, 38 }, "space", 16);
    space->layer().setCornerRadius(5);
    board.addSubview(space);
    auto erase = key({ width - keyWidth * 1.5 - 2, 8 + 4 * 43.0, keyWidth * 1.5, 38 }, deleteKey, 16);
    erase->layer().setCornerRadius(5);
    board.addSubview(erase);
}

void show(long type)
{
    auto& keyboard = state();
    window();
    Rect screen = Screen::main()->bounds();
    double keyboardHeight = height();
    if (keyboard.shownType != type) {
        for (auto& subview : std::vector<Ref<View>>(keyboard.view->subviews()))
            subview->removeFromSuperview();
        if (type == TextField::NumberPad)
            buildNumberPad(*keyboard.view, screen.width());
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
    window();
    return state().view;
}

double height()
{
    return 216;
}

Ref<TextField> firstResponder()
{
    return state().field.get();
}

Ref<Button> keyFor(const std::string& text)
{
    auto& keyboard = state();
    if (!keyboard.window || keyboard.window->isHidden())
        return nullptr;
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
    state().field = WeakReference<TextField>(&field);
    show(field.keyboardType());
}

void detach(TextField& field)
{
    auto& keyboard = state();
    if (keyboard.field.get().get() != &field)
        return;
    keyboard.field = {};
    if (keyboard.window)
        keyboard.window->setHidden(true);
}

}
