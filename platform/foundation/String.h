#pragma once

#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "NSString": an immutable UTF-8 text.
class String final : public Object {
public:
    static Class* staticClass();
    static Ref<String> make(std::string text);

    const std::string& text() const { return m_text; }
    std::string description() const override { return m_text; }

private:
    friend class Construction;
    explicit String(std::string text)
        : m_text(std::move(text))
    {
    }

    std::string m_text;
};

// Text of a string object; nullopt for nil or any other kind of object.
std::optional<std::string> stringValue(const Id& object);
bool isEqualToString(const Id& object, std::string_view text);

}
