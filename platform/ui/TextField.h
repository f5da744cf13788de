#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>

namespace platform {

// "UITextField": one line of editable text in a light rounded box, with a
// grey placeholder while empty; with more lines allowed (numberOfLines, as
// a label has them) the text wraps from the top, as a text view's does. Becoming first responder brings up the
// keyboard of its keyboard type (the platform's keyboard window, see
// Keyboard); giving it up takes the keyboard away.
class TextField final : public Control {
public:
    enum KeyboardType : long {
        DefaultKeyboard = 0,
        NumberPad = 4,
    };

    static Class* staticClass();
    static Ref<TextField> create(Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string);
    long keyboardType() const { return m_keyboardType; }
    void setKeyboardType(long type) { m_keyboardType = type; }
    // The system font at 14 points until set.
    const Ref<Font>& font() const { return m_label->font(); }
    void setFont(Ref<Font> font) { m_label->setFont(std::move(font)); }
    long numberOfLines() const { return m_label->numberOfLines(); }
    void setNumberOfLines(long);

    bool isFirstResponder() const;
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // A key of the keyboard: appends its text, or takes the last character
    // away for the delete key.
    void insertText(const std::string&);
    void deleteBackward();

    void layoutSubviews() override;

private:
    friend class Construction;
    TextField();
    void refresh();

    std::string m_text;
    std::string m_placeholder;
    long m_keyboardType = DefaultKeyboard;
    Ref<Label> m_label;
};

}
