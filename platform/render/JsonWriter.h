#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes JSON text by hand: two-space indentation, one member or element
// per line, except for containers begun inline, which stay on one line.
// Strings are escaped (and repaired to valid UTF-8); numbers come out in
// their shortest exact form (30, 154.5), non-finite ones as null.
class JsonWriter {
public:
    enum class Layout {
        Lines,
        Inline,
    };

    void beginObject(Layout = Layout::Lines);
    void endObject();
    void beginArray(Layout = Layout::Lines);
    void endArray();
    void key(std::string_view);

    void string(std::string_view);
    void number(double);
    void boolean(bool);
    void null();
    // An inline array of numbers.
    void numbers(std::initializer_list<double>);

    const std::string& text() const { return m_text; }

private:
    struct Container {
        bool isInline;
        bool isEmpty;
    };
    void beforeValue();
    void writeString(std::string_view);
    void end(char closing);
    void newLine();

    std::string m_text;
    std::vector<Container> m_open;
    bool m_afterKey = false;
};

}
