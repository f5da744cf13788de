#pragma once

#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "NSURL": an address as text. "+URLWithString:" answers nil for an empty
// text or one with a space or a control character, as the device does for
// text that is not an address.
class URL final : public Object {
public:
    static Class* staticClass();
    static Ref<URL> make(std::string text);

    const std::string& absoluteString() const { return m_text; }
    // The part before the first ":", lower case; empty when there is none.
    std::string scheme() const;
    std::string description() const override { return m_text; }

private:
    friend class Construction;
    explicit URL(std::string text)
        : m_text(std::move(text))
    {
    }
    std::string m_text;
};

// The device path a file URL ("file:///path" or "file://localhost/path")
// names, its percent escapes undone, as a file name with a space is
// written in one. Other URLs, broken escapes and an escaped NUL (which
// would cut the path short) name nothing.
std::optional<std::string> devicePathOfFileURL(std::string_view url);

}
