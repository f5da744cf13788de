// The XML form: the elements of the property-list document type, with
// comments, processing instructions, CDATA sections, the five predefined
// entities and character references. A document type declaration is skipped
// unless it has an internal subset (it could define entities), which is
// refused. UTF-8 only.
#include "platform/foundation/PropertyListReaders.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyListDate.h"
#include "platform/foundation/PropertyListText.h"
#include "platform/foundation/String.h"

#include <array>
#include <charconv>
#include <cstring>

namespace platform::PropertyList {

namespace {

// Just the four characters XML counts as white space, whatever the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Signed 64 bits, or unsigned above them.
std::optional<Number::Value> parseInteger(std::string_view text)
{
    text = trimmed(text);
    // from_chars takes no plus sign, so one is dropped here. It stays for "+" and "+-5", which
    // then fail.
    if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    const char* last = text.data() + text.size();
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), last, value, 10);
    // The whole text must be used up: 12x stops early without an error and is refused below.
    if (error == std::errc() && end == last)
        return value;
    uint64_t unsignedValue = 0;
    // Only a positive number too large for the signed type gets a second try as unsigned.
    // 9223372036854775808 passes it, 18446744073709551616 is out of range again, and a negative
    // overflow is refused at once.
    if (error != std::errc::result_out_of_range || text[0] == '-')
        return std::nullopt;
    auto [unsignedEnd, unsignedError] = std::from_chars(text.data(), last, unsignedValue, 10);
    if (unsignedError != std::errc() || unsignedEnd != last)
        return std::nullopt;
    return unsignedValue;
}

std::optional<double> parseReal(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    // Besides digits this reads inf, infinity and nan in either case, which is how the writer's
    // non-finite values come back.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Out of range is a number too large or too small to hold: the nearest.
    if ((error != std::errc() && error != std::errc::result_out_of_range) || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ".
std::optional<double> parseDate(std::string_view text)
{
    text = trimmed(text);
    // The fixed length makes every offset used below valid.
    if (text.size() != 20)
        return std::nullopt;
    auto field = [&](size_t at, size_t length, int& into) {
        auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, into, 10);
        // from_chars would take a minus sign, so a month of -5 is refused here. Comparing the end
        // demands digits throughout the field.
        return error == std::errc() && end == text.data() + at + length && text[at] != '-' && text[at] != '+';
    };
    PropertyListDate::Civil c {};
    if (!field(0, 4, c.year) || text[4] != '-' || !field(5, 2, c.month) || text[7] != '-' || !field(8, 2, c.day) || text[10] != 'T'
        || !field(11, 2, c.hour) || text[13] != ':' || !field(14, 2, c.minute) || text[16] != ':' || !field(17, 2, c.second) || text[19] != 'Z')
        return std::nullopt;
    // Only the layout has been checked so far; secondsFromCivil refuses a month 13 or a 30
    // February.
    return PropertyListDate::secondsFromCivil(c);
}

constexpr std::array<int8_t, 256> base64Values = [] {
    std::array<int8_t, 256> table {};
    // -1 marks bytes outside the alphabet, since 0 is the value of a real digit.
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}();

// White space anywhere; padding optional, but nothing after it.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text)
{
    std::vector<uint8_t> bytes;
    // An upper bound taken before white space is known: 8 characters reserve 9 bytes and yield at
    // most 6.
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int held = 0;
    size_t digits = 0;
    bool padded = false;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            // The number of padding signs is not checked; the digits alone decide the length, so
            // TQ, TQ= and TQ== all give the byte 0x4d.
            padded = true;
            continue;
        }
        int8_t value = base64Values[static_cast<unsigned char>(c)];
        if (value < 0 || padded)
            return std::nullopt;
        ++digits;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            // Takes the top 8 held bits; the cast drops older ones still above them. For TQ, bits
            // is 19 * 64 + 16 = 1232 with 12 held, and 1232 >> 4 is 77, or 0x4d. The 4 bits left
            // over are ignored.
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // One digit beyond a group of four carries just 6 bits, too few for a byte.
    if (digits % 4 == 1)
        return std::nullopt;
    return bytes;
}

// Byte classes inside text content.
enum : uint8_t { plain, markup, entity, carriageReturn, forbidden, multibyte };
constexpr std::array<uint8_t, 256> textClasses = [] {
    // Starts out as all 0, which is plain, so plain must stay the first enumerator. Only the
    // exceptions are set below.
    std::array<uint8_t, 256> table {};
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = forbidden;
    table['\t'] = plain;
    table['\n'] = plain;
    table['\r'] = carriageReturn;
    table['<'] = markup;
    table['&'] = entity;
    for (int byte = 0x80; byte < 0x100; ++byte)
        table[byte] = multibyte;
    return table;
}();

constexpr std::array<bool, 256> nameCharacters = [] {
    std::array<bool, 256> table {};
    // ASCII only, so a name ends at any other byte and readTag then refuses the tag.
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '.' || c == '-';
    return table;
}();

bool isNameCharacter(char c)
{
    return nameCharacters[static_cast<unsigned char>(c)];
}

// yes and no are the true and false elements; unknown is any name outside the table in
// elementNamed.
enum class Element { plist, dict, array, key, string, integer, real, date, data, yes, no, unknown };

Element elementNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, Element> elements[] = {
        { "key", Element::key }, { "string", Element::string }, { "dict", Element::dict }, { "array", Element::array },
        { "integer", Element::integer }, { "real", Element::real }, { "true", Element::yes }, { "false", Element::no },
        { "date", Element::date }, { "data", Element::data }, { "plist", Element::plist },
    };
    // The first and last letters and the length tell every name apart.
    for (auto& [elementName, element] : elements) {
        // Sizes are compared first, so front and back are never called on an empty name.
        if (name.size() == elementName.size() && name.front() == elementName.front() && name.back() == elementName.back()
            && name == elementName)
            return element;
    }
    return Element::unknown;
}

// The line and column (from 1, the column in bytes) of a place in the text;
// a line ends with a line feed, a carriage return or both, as XML reads it.
InputPosition positionIn(std::string_view text, const char* at)
{
    InputPosition position { 1, 1, static_cast<size_t>(at - text.data()) };
    const char* lineStart = text.data();
    for (const char* p = text.data(); p != at; ++p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 == at || p[1] != '\n'))) {
            ++position.line;
            lineStart = p + 1;
        }
    }
    position.column = static_cast<size_t>(at - lineStart) + 1;
    return position;
}

// Walks the text once with the cursor m_p and feeds the builder as it goes. read takes one tag at
// a time and passes it to element, which opens or closes a container, or has readContent gather a
// leaf's text in m_text and leafValue convert it. The reader keeps no nesting of its own: which
// containers are open, and whether a key or a value is due, is known to the builder. It points
// into the text, which must outlive it.
class XMLReader {
public:
    XMLReader(std::string_view text, ValueBuilder& builder)
        : m_p(text.data())
        , m_end(text.data() + text.size())
        , m_builder(builder)
    {
    }

    bool read();
    // Why read() failed, and where.
    Failure failure(std::string_view text) const;

private:
    struct Tag {
        Element element = Element::unknown;
        bool closing = false;
        bool empty = false;
    };

    bool atEnd() const { return m_p == m_end; }
    bool startsWith(std::string_view prefix) const
    {
        return static_cast<size_t>(m_end - m_p) >= prefix.size() && std::memcmp(m_p, prefix.data(), prefix.size()) == 0;
    }
    // Whether the markup here opens with "<" and then `c`.
    bool markupWith(char c) const { return m_end - m_p >= 2 && m_p[0] == '<' && m_p[1] == c; }
    // The first failure found, at `at`: later ones are its consequences.
    bool failAt(const char* reason, const char* at)
    {
        if (!m_reason) {
            // Stored as a bare pointer, so reasons must be string literals or live as long as the
            // reader.
            m_reason = reason;
            m_failedAt = at;
        }
        return false;
    }
    bool fail(const char* reason) { return failAt(reason, m_p); }
    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    bool skipPast(std::string_view terminator)
    {
        auto found = std::string_view(m_p, static_cast<size_t>(m_end - m_p)).find(terminator);
        // m_p stays put on failure, so a caller can still report where the construct began.
        if (found == std::string_view::npos)
            return false;
        m_p += found + terminator.size();
        return true;
    }
    bool skipMisc();
    bool skipDoctype();
    bool readTag(Tag&);
    bool readContent(Element);
    bool appendCharacter(const char*& from, const char* to);
    bool appendEntity();
    bool element(const Tag&);
    bool leafValue(Element);

    const char* m_p;
    const char* m_end;
    ValueBuilder& m_builder;
    // Filled by readContent for the leaf or key being read, and emptied at the start of the next
    // one.
    std::string m_text;
    // Where the tag being read begins, for what fails in its element.
    const char* m_tagStart = nullptr;
    // Null while the reader itself has found nothing wrong; a step refused by the builder leaves
    // it null.
    const char* m_reason = nullptr;
    const char* m_failedAt = nullptr;
};

// The text must be the one the reader was built on, since m_failedAt points into it. Without a
// reason of the reader's own, the builder's refusal is reported at the last tag started.
Failure XMLReader::failure(std::string_view text) const
{
    if (m_reason)
        return { m_reason, positionIn(text, m_failedAt) };
    std::string refusal = m_builder.refusal();
    return { refusal.empty() ? "malformed" : refusal, positionIn(text, m_tagStart ? m_tagStart : text.data()) };
}

// White space, comments and processing instructions; false on a malformed
// one. Stops at anything else.
bool XMLReader::skipMisc()
{
    for (;;) {
        skipSpace();
        if (markupWith('!') && startsWith("<!--")) {
            const char* start = m_p;
            // Steps over the opening first, or the --> within <!--> would close the comment it
            // opens.
            m_p += 4;
            if (!skipPast("-->"))
                return failAt("a comment that never ends", start);
        } else if (markupWith('?')) {
            if (!skipPast("?>"))
                return fail("a processing instruction that never ends");
        } else {
            return true;
        }
    }
}

bool XMLReader::skipDoctype()
{
    const char* start = m_p;
    while (m_p != m_end) {
        char c = *m_p++;
        if (c == '>')
            return true;
        if (c == '[')
            return failAt("a document type declaration with an internal subset", start);
        // Quoted identifiers may hold '>' or '[', so they are jumped over whole.
        if (c == '"' || c == '\'') {
            const char* close = static_cast<const char*>(std::memchr(m_p, c, static_cast<size_t>(m_end - m_p)));
            if (!close)
                break;
            m_p = close + 1;
        }
    }
    return failAt("a document type declaration that never ends", start);
}

bool XMLReader::readTag(Tag& tag)
{
    // m_p must be at a '<'. Attributes are checked for form and then forgotten; on success m_p is
    // just past the '>'.
    const char* start = m_p;
    ++m_p;
    tag.closing = m_p != m_end && *m_p == '/';
    if (tag.closing)
        ++m_p;
    const char* name = m_p;
    while (m_p != m_end && isNameCharacter(*m_p))
        ++m_p;
    // CDATA sections and declarations between elements end up here too, since '!' is no name
    // character.
    if (m_p == name)
        return failAt("markup that is not a tag", start);
    tag.element = elementNamed(std::string_view(name, static_cast<size_t>(m_p - name)));
    for (;;) {
        skipSpace();
        if (atEnd())
            return failAt("a tag that never ends", start);
        if (*m_p == '>') {
            ++m_p;
            return true;
        }
        if (*m_p == '/' && !tag.closing) {
            ++m_p;
            tag.empty = true;
            return (m_p != m_end && *m_p++ == '>') || failAt("a malformed tag", start);
        }
        if (tag.closing || !isNameCharacter(*m_p))
            return failAt("a malformed tag", start);
        while (m_p != m_end && isNameCharacter(*m_p))
            ++m_p;
        skipSpace();
        if (atEnd() || *m_p++ != '=')
            return failAt("an attribute without a value", start);
        skipSpace();
        if (atEnd() || (*m_p != '"' && *m_p != '\''))
            return failAt("an attribute value without quotes", start);
        char quote = *m_p++;
        const char* close = static_cast<const char*>(std::memchr(m_p, quote, static_cast<size_t>(m_end - m_p)));
        // XML allows no '<' in an attribute value. Refusing it also catches a missing quote that
        // would otherwise pair with one in a later tag.
        if (!close || std::memchr(m_p, '<', static_cast<size_t>(close - m_p)))
            return failAt("an attribute value that never ends", start);
        m_p = close + 1;
    }
}

// One character of text at `from` (which moves past it), checked, its line
// end made a line feed as XML reads it.
bool XMLReader::appendCharacter(const char*& from, const char* to)
{
    switch (textClasses[static_cast<unsigned char>(*from)]) {
    case forbidden:
        return failAt("a character XML cannot carry", from);
    case carriageReturn:
        m_text += '\n';
        // CR LF becomes one line feed, and so does a lone CR. The comparison with `to` keeps the
        // look ahead inside the range.
        if (++from != to && *from == '\n')
            ++from;
        return true;
    case multibyte: {
        // Limited to the range, so a sequence cut off by the end of a CDATA section is refused.
        size_t length = PropertyListText::validSequenceLength(std::string_view(from, static_cast<size_t>(to - from)));
        if (length == 0)
            return failAt("text that is not UTF-8", from);
        m_text.append(from, length);
        from += length;
        return true;
    }
    // A '<' or '&' gets here from a CDATA section, where both are ordinary characters.
    default:
        m_text += *from++;
        return true;
    }
}

bool XMLReader::appendEntity()
{
    // The semicolon must lie within the 32 bytes that start at the '&', so a stray '&' does not
    // set off a search through the whole file.
    const char* semicolon = static_cast<const char*>(std::memchr(m_p, ';', std::min<size_t>(static_cast<size_t>(m_end - m_p), 32)));
    if (!semicolon)
        return fail("a '&' that begins no entity");
    const char* start = m_p;
    std::string_view name(m_p + 1, static_cast<size_t>(semicolon - m_p - 1));
    m_p = semicolon + 1;
    static constexpr std::pair<std::string_view, char> predefined[] = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };
    for (auto& [entityName, character] : predefined) {
        if (name == entityName) {
            // Goes straight to m_text and is not read again: &amp;lt; becomes the text &lt; and
            // not '<'.
            m_text += character;
            return true;
        }
    }
    // The size check also makes name[1] readable below.
    if (name.size() < 2 || name[0] != '#')
        return failAt("an unknown entity", start);
    bool hexadecimal = name[1] == 'x';
    std::string_view digits = name.substr(hexadecimal ? 2 : 1);
    uint32_t codePoint = 0;
    // For &#x41; the digits are 41 and the base is 16, giving 'A'.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hexadecimal ? 16 : 10);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '-' || !PropertyListText::isCharacter(codePoint))
        return failAt("a character reference to no character XML can carry", start);
    // A carriage return given as &#13; is kept, unlike a raw one, which is how the writer's escape
    // survives reading.
    PropertyListText::appendUTF8(m_text, codePoint);
    return true;
}

// The text of a leaf element into m_text, up to and past its end tag.
bool XMLReader::readContent(Element element)
{
    m_text.clear();
    for (;;) {
        const char* run = m_p;
        while (m_p != m_end && textClasses[static_cast<unsigned char>(*m_p)] == plain)
            ++m_p;
        // Ordinary text is taken a run at a time; only the byte that ends a run needs a decision.
        m_text.append(run, static_cast<size_t>(m_p - run));
        if (atEnd())
            return failAt("an element that is never closed", m_tagStart);
        switch (textClasses[static_cast<unsigned char>(*m_p)]) {
        case markup:
            if (markupWith('/')) {
                const char* endTag = m_p;
                Tag tag;
                // Leaf elements hold no elements, so the first end tag has to be this one's.
                return readTag(tag) && (tag.element == element || failAt("an end tag that does not close its element", endTag));
            }
            if (startsWith("<!--")) {
                const char* comment = m_p;
                // Nothing is added for a comment, so the text on both sides of it joins up.
                m_p += 4;
                if (!skipPast("-->"))
                    return failAt("a comment that never ends", comment);
            } else if (startsWith("<![CDATA[")) {
                const char* section = m_p;
                m_p += 9;
                const char* start = m_p;
                if (!skipPast("]]>"))
                    return failAt("a CDATA section that never ends", section);
                // m_p is past the ]]> by now, so the content ends 3 bytes back. It goes through
                // appendCharacter one character at a time, which still checks UTF-8 and turns line
                // ends into line feeds.
                for (const char* end = m_p - 3; start != end;) {
                    if (!appendCharacter(start, end))
                        return false;
                }
            } else if (markupWith('?')) {
                if (!skipPast("?>"))
                    return fail("a processing instruction that never ends");
            } else {
                return fail("an element inside a value");
            }
            break;
        case entity:
            if (!appendEntity())
                return false;
            break;
        default:
            if (!appendCharacter(m_p, m_end))
                return false;
        }
    }
}

bool XMLReader::leafValue(Element element)
{
    switch (element) {
    case Element::string:
        // The size is put to the limit before the string is made. A false from the builder sets no
        // m_reason, so failure falls back on the builder's refusal.
        return m_builder.willCopy(m_text.size()) && m_builder.leaf(String::make(m_text));
    case Element::integer: {
        auto value = parseInteger(m_text);
        return value ? m_builder.leaf(Number::make(*value)) : failAt("an <integer> that holds no 64-bit integer", m_tagStart);
    }
    case Element::real: {
        auto value = parseReal(m_text);
        return value ? m_builder.leaf(Number::make(*value)) : failAt("a <real> that holds no number", m_tagStart);
    }
    case Element::date: {
        auto value = parseDate(m_text);
        return value ? m_builder.leaf(Date::make(*value)) : failAt("a <date> that holds no date of years 1 to 9999", m_tagStart);
    }
    case Element::data: {
        auto bytes = decodeBase64(m_text);
        if (!bytes)
            return failAt("a <data> that holds no base64", m_tagStart);
        // Counts the decoded bytes, not the longer base64 text.
        return m_builder.willCopy(bytes->size()) && m_builder.leaf(Data::make(std::move(*bytes)));
    }
    case Element::yes:
    case Element::no:
        if (!trimmed(m_text).empty())
            return failAt("text inside a boolean", m_tagStart);
        return m_builder.leaf(Number::make(element == Element::yes));
    default:
        return failAt("an unknown element", m_tagStart);
    }
}

bool XMLReader::element(const Tag& tag)
{
    bool container = tag.element == Element::dict || tag.element == Element::array;
    bool dictionary = tag.element == Element::dict;
    // readContent consumes the end tags of leaves and keys, so only those of containers belong
    // here.
    if (tag.closing)
        return container ? m_builder.end(dictionary) : failAt("an end tag that closes nothing open", m_tagStart);
    if (container) {
        if (!(dictionary ? m_builder.beginDictionary() : m_builder.beginArray()))
            return false;
        // An empty tag such as <dict/> opens and closes in one step.
        return !tag.empty || m_builder.end(dictionary);
    }
    if (tag.element == Element::unknown)
        return failAt("an element that is not of a property list", m_tagStart);
    // m_text still holds the previous element's text, which an empty tag must not inherit.
    if (tag.empty)
        m_text.clear();
    else if (!readContent(tag.element))
        return false;
    // The builder charges a key's bytes itself, so there is no willCopy here.
    if (tag.element == Element::key)
        return m_builder.key(m_text);
    return leafValue(tag.element);
}

bool XMLReader::read()
{
    // A UTF-8 byte order mark is skipped, but only at the very start.
    if (startsWith("\xef\xbb\xbf"))
        m_p += 3;
    if (!skipMisc())
        return false;
    if (startsWith("<!DOCTYPE")) {
        m_p += 9;
        if (!skipDoctype() || !skipMisc())
            return false;
    }
    // The plist element is optional. These two say whether it is open, and whether nothing but
    // comments, processing instructions and white space may still follow.
    bool plistOpen = false;
    bool plistClosed = false;
    for (;;) {
        if (!skipMisc())
            return false;
        if (atEnd())
            break;
        if (plistClosed)
            return fail("more after the end of the property list");
        if (*m_p != '<')
            return fail("text outside any value");
        m_tagStart = m_p;
        Tag tag;
        if (!readTag(tag))
            return false;
        if (tag.element == Element::plist) {
            if (tag.closing) {
                // Refuses a plist element with no value in it, or one that ends while a container
                // is open.
                if (!plistOpen || !m_builder.isComplete())
                    return failAt("a </plist> before its value is whole", m_tagStart);
                plistOpen = false;
                plistClosed = true;
            } else {
                // Depth and completeness are checked as well, so a plist tag is refused inside a
                // container or after a value.
                if (plistOpen || tag.empty || m_builder.depth() > 0 || m_builder.isComplete())
                    return failAt("a <plist> where none can be", m_tagStart);
                plistOpen = true;
            }
            continue;
        }
        if (!element(tag))
            return false;
        // With no plist element around it, the value's end is the end of the document. Inside one,
        // a second value is left for the builder to refuse.
        if (m_builder.isComplete() && !plistOpen)
            plistClosed = true;
    }
    if (!m_builder.isComplete())
        return fail(m_builder.depth() > 0 ? "the file ends inside a value" : "no value");
    return !plistOpen || fail("the file ends before </plist>");
}

}

// A failure leaves the builder partly filled, so another attempt needs a new one.
Outcome<void> readXML(std::string_view text, ValueBuilder& builder)
{
    XMLReader reader(text, builder);
    if (reader.read())
        return {};
    return reader.failure(text);
}

}
