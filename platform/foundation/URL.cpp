/*
 * Implements the URL class over plain text, and the reading of file URLs as device paths. make is
 * the gate that the runtime's "URLWithString:" also goes through, and scheme is worked out from
 * the stored text at each call. devicePathOfFileURL stands apart: it takes raw text and needs no
 * URL object.
 */
#include "platform/foundation/URL.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace platform {

Class* URL::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSURL", rootClass());
        // Nil or an object that is not a string becomes the empty text, which make refuses, so the
        // answer is nil.
        c->metaclass()->setMethod("URLWithString:", method<Id(Id, Id)>([](Id, Id text) { return Id(make(stringValue(text).value_or(""))); }));
        c->setMethod("absoluteString", method<Id(Id)>([](Id self) {
            auto url = cast<URL>(self);
            return url ? Id(String::make(url->absoluteString())) : Id();
        }));
        c->setMethod("scheme", method<Id(Id)>([](Id self) {
            auto url = cast<URL>(self);
            return url && !url->scheme().empty() ? Id(String::make(url->scheme())) : Id();
        }));
        return c;
    }();
    return cls;
}

Ref<URL> URL::make(std::string text)
{
    // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would be
    // negative and count as control characters.
    bool usable = !text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
    return usable ? makeOfClass<URL>(staticClass(), std::move(text)) : nullptr;
}

std::string URL::scheme() const
{
    auto colon = m_text.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = m_text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return scheme;
}

// Defines the class during static initialisation, before code has asked for a URL.
[[maybe_unused]] static Class* const registered = URL::staticClass();

std::optional<std::string> devicePathOfFileURL(std::string_view url)
{
    for (std::string_view prefix : { "file://localhost/", "file:///" }) {
        if (url.substr(0, prefix.size()) != prefix)
            continue;
        std::string path = "/";
        for (size_t i = prefix.size(); i < url.size(); ++i) {
            if (url[i] != '%') {
                path += url[i];
                continue;
            }
            // Exactly two hexadecimal digits, and not NUL.
            unsigned byte = 0;
            auto escape = url.substr(i + 1, 2);
            auto [end, error] = std::from_chars(escape.data(), escape.data() + escape.size(), byte, 16);
            // Each test stops a different escape: the size a cut one such as "%4", the end pointer
            // one such as "%4G", whose first digit alone would parse.
            if (escape.size() != 2 || error != std::errc() || end != escape.data() + 2 || byte == 0)
                return std::nullopt;
            path += char(byte);
            // Passes the two digits; the loop's own step passes the "%".
            i += 2;
        }
        return path;
    }
    return std::nullopt;
}

}
