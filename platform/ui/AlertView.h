#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace platform {

// "UIAlertView": a title, a message, an optional text field and buttons
// (the cancel button first, at index 0, then the others in order), shown
// in a window of its own over a dimmed screen. A tap on a button closes the
// alert and then tells the delegate "alertView:clickedButtonAtIndex:" and
// "alertView:didDismissWithButtonIndex:", each when it answers it. With the
// plain-text-input style (2) the field takes the keyboard when the alert
// shows, and the alert sits above the keyboard.
class AlertView final : public View {
public:
    enum Style : long {
        DefaultStyle = 0,
        SecureTextInput = 1,
        PlainTextInput = 2,
    };

    static Class* staticClass();
    static Ref<AlertView> create(std::string title, std::string message, const Id& delegate, std::string cancelTitle, std::vector<std::string> otherTitles);

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    Ref<Object> delegate() const { return m_delegate.get(); }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    long cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    long alertViewStyle() const { return m_style; }
    void setAlertViewStyle(long);
    // The text field of an input style (index 0), else null.
    Ref<TextField> textFieldAtIndex(long) const;
    bool isVisible() const { return m_window != nullptr; }

    void show();
    // What a tap on the button at `index` does.
    void clickButton(long index);
    void dismiss(long index);

    // The alerts on screen, oldest first.
    static std::vector<Ref<AlertView>> visibleAlerts();

    void layoutSubviews() override;

private:
    friend class Construction;
    AlertView();
    void configure(std::string title, std::string message, const Id& delegate, std::string cancelTitle, std::vector<std::string> otherTitles);

    std::string m_title;
    std::string m_message;
    WeakReference<Object> m_delegate;
    std::vector<std::string> m_buttonTitles;
    bool m_hasCancel = false;
    long m_style = DefaultStyle;
    Ref<TextField> m_field;
    Ref<Label> m_titleLabel;
    Ref<Label> m_messageLabel;
    std::vector<Ref<Button>> m_buttons;
    std::vector<Ref<View>> m_lines;
    Ref<Window> m_window;
    Ref<View> m_dim;
};

}
