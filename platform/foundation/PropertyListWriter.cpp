/*
 * Builds an XML property list in one string, step by step, from the header to the footer that
 * finish adds. m_open tracks the containers still open, and m_keyWritten whether a dictionary is
 * waiting for a value; beginValue and key consult both before they write. The first step out of
 * place sets m_failed, after which later steps add nothing and finish returns nullopt. value feeds
 * whole object trees through the same steps with a stack of its own, so nesting causes no
 * recursion.
 */
#include "platform/foundation/PropertyListWriter.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListDate.h"
#include "platform/foundation/PropertyListText.h"
#include "platform/foundation/String.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n";
constexpr std::string_view footer = "</plist>\n";

// Bytes that text cannot hold as they are: markup, carriage returns (which
// a reader would make line feeds), everything a check must look at.
constexpr std::array<bool, 256> needsAttention = [] {
    std::array<bool, 256> table {};
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = byte != '\t' && byte != '\n';
    // Escaping '>' keeps "]]>" out of the text, where XML does not allow it.
    table['&'] = table['<'] = table['>'] = true;
    for (int byte = 0x80; byte < 0x100; ++byte)
        table[byte] = true;
    return table;
}();

void appendBase64(std::string& out, const std::vector<uint8_t>& bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[group >> 18];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    // One or two bytes are left; the missing ones count as zero bits and show as '='. The single
    // byte 0x4d gives the digits 19 and 16 and then two signs, so TQ==.
    if (size_t rest = bytes.size() - i) {
        uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += alphabet[group >> 18];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
}

std::string realText(double value)
{
    // parseReal in the XML reader takes these spellings back, once it has dropped the plus sign.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    // Without a format or precision, to_chars gives the shortest digits that read back as the same
    // double, at most 24 characters, so they fit the buffer.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}

PropertyListWriter::PropertyListWriter()
    : m_out(header)
{
}

void PropertyListWriter::indent()
{
    m_out.append(m_open.size(), '\t');
}

// Whether a value may come here, and if so, with the line it starts on.
bool PropertyListWriter::beginValue()
{
    // In a dictionary a value needs a key first, and once the root is whole no other value may
    // follow.
    if (m_failed || m_complete || (!m_open.empty() && m_open.back().dictionary && !m_keyWritten)) {
        m_failed = true;
        return false;
    }
    // begin left the parent's start tag unfinished; its first content closes it.
    if (!m_open.empty() && m_open.back().empty) {
        m_out += ">\n";
        m_open.back().empty = false;
    }
    m_keyWritten = false;
    indent();
    return true;
}

void PropertyListWriter::begin(bool dictionary)
{
    if (m_open.size() >= PropertyList::maximumDepth) {
        m_failed = true;
        return;
    }
    if (!beginValue())
        return;
    // Closed by ">" when something comes inside, or by "/>" when nothing does.
    m_out += dictionary ? "<dict" : "<array";
    m_open.push_back({ dictionary, true });
}

void PropertyListWriter::beginDictionary()
{
    begin(true);
}

void PropertyListWriter::beginArray()
{
    begin(false);
}

void PropertyListWriter::end()
{
    if (m_failed || m_open.empty() || m_keyWritten) {
        m_failed = true;
        return;
    }
    // Popped before indent runs, so that the end tag lines up with its start tag.
    Open open = m_open.back();
    m_open.pop_back();
    if (open.empty) {
        m_out += "/>\n";
    } else {
        indent();
        m_out += open.dictionary ? "</dict>\n" : "</array>\n";
    }
    m_complete = m_open.empty();
}

void PropertyListWriter::escaped(std::string_view text)
{
    // Copies stretches of ordinary bytes in one piece: for a<b it appends a, then the entity, and
    // the tail b after the loop.
    size_t start = 0;
    bool checked = false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (!needsAttention[byte])
            continue;
        std::string_view entity;
        switch (byte) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\r': entity = "&#13;"; break;
        default:
            // Anything else needs the full check, once.
            if (!checked && !PropertyListText::isValid(text)) {
                // Part of the element is already in m_out by now, which does not matter because
                // finish gives out no failed document.
                m_failed = true;
                return;
            }
            // isValid looks at the whole text, so later bytes need no second check.
            checked = true;
            continue;
        }
        m_out.append(text.substr(start, i - start));
        m_out.append(entity);
        start = i + 1;
    }
    m_out.append(text.substr(start));
}

void PropertyListWriter::leaf(std::string_view tag, std::string_view text)
{
    // The text goes in unescaped, so callers pass only numbers, base64 and dates.
    if (!beginValue())
        return;
    m_out += '<';
    m_out += tag;
    m_out += '>';
    m_out += text;
    m_out += "</";
    m_out += tag;
    m_out += ">\n";
    m_complete = m_open.empty();
}

void PropertyListWriter::key(std::string_view text)
{
    if (m_failed || m_open.empty() || !m_open.back().dictionary || m_keyWritten) {
        m_failed = true;
        return;
    }
    if (m_open.back().empty) {
        m_out += ">\n";
        m_open.back().empty = false;
    }
    indent();
    m_out += "<key>";
    escaped(text);
    m_out += "</key>\n";
    // Stays set until beginValue takes it, and makes both end and a second key fail.
    m_keyWritten = true;
}

void PropertyListWriter::string(std::string_view text)
{
    if (!beginValue())
        return;
    m_out += "<string>";
    escaped(text);
    m_out += "</string>\n";
    m_complete = m_open.empty();
}

void PropertyListWriter::value(const Id& root)
{
    // Containers being written, innermost last, each with where it is.
    struct Frame {
        const Array* array;
        const Dictionary* dictionary;
        size_t index;
        Dictionary::Entries::const_iterator next;
    };
    // Frames hold bare pointers and iterators, so the tree under root must not change until the
    // loop is done.
    std::vector<Frame> frames;
    auto write = [&](const Id& value) {
        // For nil every cast below yields null, so it ends up in the last branch and fails.
        Object* object = value.get();
        if (auto* text = dynamic_cast<String*>(object)) {
            string(text->text());
        } else if (auto* number = dynamic_cast<Number*>(object)) {
            // Booleans are Number objects too and are told apart first, or they would be written
            // as numbers.
            if (number->isBoolean()) {
                if (beginValue()) {
                    m_out += number->boolValue() ? "<true/>\n" : "<false/>\n";
                    m_complete = m_open.empty();
                }
            } else if (number->isReal()) {
                leaf("real", realText(number->doubleValue()));
            } else {
                leaf("integer", number->isUnsigned() ? std::to_string(number->unsignedLongLongValue()) : std::to_string(number->integerValue()));
            }
        } else if (auto* data = dynamic_cast<Data*>(object)) {
            std::string base64;
            appendBase64(base64, data->bytes());
            leaf("data", base64);
        } else if (auto* date = dynamic_cast<Date*>(object)) {
            auto civil = PropertyListDate::civilFromSeconds(date->secondsSinceReferenceDate());
            if (!civil) {
                m_failed = true;
                return;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", civil->year, civil->month, civil->day, civil->hour, civil->minute, civil->second);
            leaf("date", text);
        } else if (auto* array = dynamic_cast<Array*>(object)) {
            beginArray();
            frames.push_back({ array, nullptr, 0, {} });
        } else if (auto* dictionary = dynamic_cast<Dictionary*>(object)) {
            beginDictionary();
            frames.push_back({ nullptr, dictionary, 0, dictionary->entries().begin() });
        } else {
            m_failed = true;
        }
    };
    write(root);
    while (!frames.empty() && !m_failed) {
        Frame& frame = frames.back();
        if (frame.array) {
            if (frame.index == frame.array->count()) {
                frames.pop_back();
                end();
                continue;
            }
            // The index moves on before write runs, because write may push a frame and so
            // invalidate the reference.
            write(frame.array->items()[frame.index++]);
        } else {
            if (frame.next == frame.dictionary->entries().end()) {
                frames.pop_back();
                end();
                continue;
            }
            // Copied out for the same reason: frame may dangle once write has pushed a container.
            auto entry = frame.next++;
            key(entry->first);
            write(entry->second);
        }
    }
}

std::optional<std::string> PropertyListWriter::finish()
{
    // Also nullopt when nothing was written or a container is still open.
    if (m_failed || !m_complete)
        return std::nullopt;
    m_out += footer;
    // Gives the buffer away, so this is to be called once at most.
    return std::move(m_out);
}

}
