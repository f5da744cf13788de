/*
 * Builds JSON text in one growing string, with a stack of open containers deciding commas, line
 * breaks and indentation. Each value and key first passes through beforeValue, which writes the
 * separator its container needs. Callers must pair begins with ends and follow each key with one
 * value; the writer doesn't check this.
 */
#include "platform/render/JsonWriter.h"

#include "platform/ui/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

void JsonWriter::newLine()
{
    m_text += '\n';
    // The depth is the number of open containers, so two of them indent by four spaces.
    m_text.append(m_open.size() * 2, ' ');
}

void JsonWriter::beforeValue()
{
    // A value after a key follows the colon directly; its separator was written before the key.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_open.empty())
        return;
    Container& container = m_open.back();
    if (!container.isEmpty)
        m_text += container.isInline ? ", " : ",";
    if (!container.isInline)
        newLine();
    container.isEmpty = false;
}

void JsonWriter::beginObject(Layout layout)
{
    beforeValue();
    m_text += '{';
    // Pushed after beforeValue, so that the separator is the parent's. Anything inside an inline
    // container is inline too.
    m_open.push_back({ layout == Layout::Inline || (!m_open.empty() && m_open.back().isInline), true });
}

void JsonWriter::beginArray(Layout layout)
{
    beforeValue();
    m_text += '[';
    m_open.push_back({ layout == Layout::Inline || (!m_open.empty() && m_open.back().isInline), true });
}

void JsonWriter::end(char closing)
{
    if (m_open.empty())
        return;
    Container container = m_open.back();
    // Popping first puts the closing bracket at the parent's indentation. An empty container gets
    // no line break and stays {} or [].
    m_open.pop_back();
    if (!container.isEmpty && !container.isInline)
        newLine();
    m_text += closing;
}

void JsonWriter::endObject()
{
    end('}');
}

void JsonWriter::endArray()
{
    end(']');
}

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    writeString(name);
    m_text += ": ";
    m_afterKey = true;
}

void JsonWriter::string(std::string_view text)
{
    beforeValue();
    writeString(text);
}

void JsonWriter::writeString(std::string_view text)
{
    m_text += '"';
    for (char c : Utf8::repaired(text)) {
        switch (c) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        case '\b': m_text += "\\b"; break;
        case '\f': m_text += "\\f"; break;
        default:
            // Where char is signed, bytes of multi-byte UTF-8 characters are negative; without the
            // cast they would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                m_text += escaped;
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}

void JsonWriter::number(double value)
{
    beforeValue();
    if (!std::isfinite(value)) {
        m_text += "null";
        return;
    }
    if (value == 0)
        value = 0; // no "-0"
    char digits[32];
    // Gives the shortest digits that read back as the same double, whatever the locale, at most 24
    // characters. No terminator is written, so the end pointer sets the length.
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_text.append(digits, result.ptr);
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    m_text += value ? "true" : "false";
}

void JsonWriter::null()
{
    beforeValue();
    m_text += "null";
}

void JsonWriter::numbers(std::initializer_list<double> values)
{
    beginArray(Layout::Inline);
    for (double value : values)
        number(value);
    endArray();
}

}
