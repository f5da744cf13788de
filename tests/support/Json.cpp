/*
 * Parses JSON text by recursive descent into a tree of Json values and gives typed, throwing
 * access to that tree. Json::parse runs a JsonParser over the text: a single cursor, m_at, moves
 * forward while parseValue picks a reader by the next character and calls itself through the
 * object and array readers. Errors in the text carry the cursor's offset, and parseFile puts the
 * path in front. The accessors go through as<T>, which compares the wanted type with the one held,
 * and viewsOfClass walks a parsed tree using those accessors.
 */
#include "Json.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// Dumps nest a level per view; far deeper means a broken writer.
constexpr int maximumDepth = 512;

// `index` is the position of the alternative in Json::m_value, so this list must keep the order of
// that variant's types.
const char* typeName(size_t index)
{
    const char* names[] = { "null", "a boolean", "a number", "a string", "an array", "an object" };
    return names[index];
}

// Writes one code point as one to four bytes: U+20AC becomes e2 82 ac. The caller has already
// joined surrogate pairs and refused lone ones, and the highest pair gives 0x10ffff, so four bytes
// are enough.
void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

}

// Reads one document from a view it does not own, so the text must stay alive until document()
// returns. Json names it a friend because it fills in m_value directly.
class JsonParser {
public:
    explicit JsonParser(std::string_view text)
        : m_text(text)
    {
    }

    Json document()
    {
        Json value = parseValue(0);
        // White space may follow the value, but nothing else.
        skipSpace();
        if (m_at != m_text.size())
            fail("text after the value");
        return value;
    }

private:
    // The offset is where the cursor stands, which can be just past the offending character, as
    // for a control character or an unknown escape in a string.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw JsonError("JSON at offset " + std::to_string(m_at) + ": " + what);
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Skips white space even when the character then does not match, so it serves between tokens
    // only. Inside a token takeWord is used, which skips nothing.
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!take(c))
            fail(std::string("expected '") + c + "'");
    }

    bool takeWord(std::string_view word)
    {
        // substr shortens itself at the end of the text, so a word cut off there does not match.
        // What follows the word is not looked at: in "nullx" the x is left for the caller, which
        // finds no comma, bracket or end there and fails.
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    Json parseValue(int depth)
    {
        // The root has depth 0 and each array or object adds one, so a value at depth 512 is read
        // and one at 513 fails. This bounds the recursion, and with it the stack.
        if (depth > maximumDepth)
            fail("nested deeper than " + std::to_string(maximumDepth));
        skipSpace();
        if (m_at == m_text.size())
            fail("expected a value");
        Json json;
        char c = m_text[m_at];
        if (c == '{')
            json.m_value = parseObject(depth);
        else if (c == '[')
            json.m_value = parseArray(depth);
        else if (c == '"')
            json.m_value = parseString();
        else if (takeWord("true"))
            json.m_value = true;
        else if (takeWord("false"))
            json.m_value = false;
        else if (takeWord("null"))
            json.m_value = nullptr;
        else
            json.m_value = parseNumber();
        return json;
    }

    // The elements between `open` and `close`, separated by commas.
    template<typename ReadElement>
    void parseSequence(char open, char close, ReadElement readElement)
    {
        expect(open);
        if (take(close))
            return;
        // A comma commits to another element, which is how a trailing comma fails: in "[1,]" the
        // reader meets "]" where a value must start.
        do
            readElement();
        while (take(','));
        expect(close);
    }

    Json::Object parseObject(int depth)
    {
        Json::Object members;
        parseSequence('{', '}', [&] {
            // parseString steps over its first character unchecked, so the quote has to be
            // confirmed here, after any white space.
            skipSpace();
            if (m_at == m_text.size() || m_text[m_at] != '"')
                fail("expected a key");
            std::string key = parseString();
            for (auto& member : members) {
                if (member.first == key)
                    fail("the key \"" + key + "\" a second time");
            }
            expect(':');
            members.emplace_back(std::move(key), parseValue(depth + 1));
        });
        return members;
    }

    Json::Array parseArray(int depth)
    {
        Json::Array elements;
        parseSequence('[', ']', [&] { elements.push_back(parseValue(depth + 1)); });
        return elements;
    }

    uint32_t parseHex4()
    {
        uint32_t code = 0;
        // from_chars stops early at a character that is no digit, so `end` must lie exactly four
        // characters on. The min keeps it from reading beyond the text when fewer than four are
        // left.
        auto [end, error] = std::from_chars(m_text.data() + m_at, m_text.data() + std::min(m_at + 4, m_text.size()), code, 16);
        if (error != std::errc() || end != m_text.data() + m_at + 4)
            fail("expected four hexadecimal digits after \\u");
        m_at += 4;
        return code;
    }

    // Starts with the cursor on the opening quote and leaves it after the closing one. Bytes
    // outside escapes are copied as they are, so UTF-8 in the text passes through.
    std::string parseString()
    {
        ++m_at; // the opening quote
        std::string out;
        for (;;) {
            if (m_at == m_text.size())
                fail("unterminated string");
            char c = m_text[m_at++];
            if (c == '"')
                return out;
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters without the cast.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at == m_text.size())
                fail("unterminated escape");
            char escape = m_text[m_at++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t code = parseHex4();
                // A low surrogate is valid only as the second half of a pair, and that half is
                // consumed below, so one met here stands alone.
                if (code >= 0xdc00 && code <= 0xdfff)
                    fail("a low surrogate without a high one");
                if (code >= 0xd800 && code <= 0xdbff) {
                    if (!takeWord("\\u"))
                        fail("a high surrogate without a low one");
                    uint32_t low = parseHex4();
                    if (low < 0xdc00 || low > 0xdfff)
                        fail("a high surrogate without a low one");
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                fail(std::string("unknown escape \\") + escape);
            }
        }
    }

    double parseNumber()
    {
        // The grammar first (from_chars takes forms JSON does not: "+1", ".5",
        // "01", "inf"), then the value.
        size_t start = m_at;
        // Moves past a run of digits, possibly an empty one, and returns its length.
        auto digits = [&] {
            size_t first = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                ++m_at;
            return m_at - first;
        };
        takeWord("-");
        size_t integerStart = m_at;
        size_t integerDigits = digits();
        // "0" and "0.5" pass, "01" and a lone "-" do not. parseValue sends any unrecognised
        // character here, so the message speaks of a value and not of a number.
        if (integerDigits == 0 || (integerDigits > 1 && m_text[integerStart] == '0'))
            fail("expected a value");
        // digits() runs only once a point has been taken, so a plain integer skips this check and
        // "1." fails it.
        if (takeWord(".") && digits() == 0)
            fail("expected digits after the decimal point");
        if (takeWord("e") || takeWord("E")) {
            // Takes one sign at most, so in "1e+-5" the minus is left over and the digit check
            // fails.
            if (!takeWord("+"))
                takeWord("-");
            if (digits() == 0)
                fail("expected digits in the exponent");
        }
        double value = 0;
        // The start lies before the minus sign, so the sign is part of the conversion. from_chars
        // ignores the locale, and a number such as 1e999 comes back as an error instead of
        // infinity.
        auto [end, error] = std::from_chars(m_text.data() + start, m_text.data() + m_at, value);
        if (error != std::errc() || end != m_text.data() + m_at)
            fail("a number out of range");
        return value;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

Json Json::parse(std::string_view text)
{
    return JsonParser(text).document();
}

Json Json::parseFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw JsonError("cannot read " + path.string());
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return parse(text);
    } catch (const JsonError& error) {
        throw JsonError(path.string() + ": " + error.what());
    }
}

// Converts nothing: the value must hold exactly T. The reference points into this Json and lasts
// only as long as the value does.
template<typename T>
const T& Json::as(const char* wanted) const
{
    if (auto* held = std::get_if<T>(&m_value))
        return *held;
    throw JsonError(std::string("expected ") + wanted + ", found " + typeName(m_value.index()));
}

bool Json::boolean() const
{
    return as<bool>("a boolean");
}

double Json::number() const
{
    return as<double>("a number");
}

const std::string& Json::string() const
{
    return as<std::string>("a string");
}

const Json::Array& Json::array() const
{
    return as<Array>("an array");
}

const Json::Object& Json::object() const
{
    return as<Object>("an object");
}

// Throws for a value that is not an object as well as for a missing key. The search is linear, in
// the order of the text.
const Json& Json::operator[](std::string_view key) const
{
    for (auto& member : object()) {
        if (member.first == key)
            return member.second;
    }
    throw JsonError("no member \"" + std::string(key) + "\"");
}

// A member whose value is null counts as present, and asking a value that is not an object throws
// instead of returning false.
bool Json::contains(std::string_view key) const
{
    for (auto& member : object()) {
        if (member.first == key)
            return true;
    }
    return false;
}

const Json& Json::operator[](size_t index) const
{
    auto& elements = array();
    if (index >= elements.size())
        throw JsonError("no element " + std::to_string(index) + " in an array of " + std::to_string(elements.size()));
    return elements[index];
}

// An empty array gives an empty vector, while a single element that is not a number makes the
// whole call throw.
std::vector<double> Json::numbers() const
{
    std::vector<double> values;
    for (auto& element : array())
        values.push_back(element.number());
    return values;
}

namespace {

// Adds a view before its subviews, which gives the root-first order. Each view needs a "class"
// string and a "subviews" array, empty for a leaf, or the lookup throws.
void collectViews(const Json& view, std::string_view className, std::vector<const Json*>& found)
{
    if (view["class"].string() == className)
        found.push_back(&view);
    for (auto& subview : view["subviews"].array())
        collectViews(subview, className, found);
}

}

std::vector<const Json*> viewsOfClass(const Json& tree, std::string_view className)
{
    std::vector<const Json*> found;
    collectViews(tree, className, found);
    return found;
}

}
