#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace testing_support {

// A JSON document as the tree and state dumps write it, read strictly (RFC
// 8259: no comments, no trailing commas, no duplicate keys, nothing after
// the value), so that a test reads the values a dump holds instead of
// looking for pieces of its text. Members keep the order they are written in.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    // Throws JsonError, saying where the text is wrong.
    static Json parse(std::string_view text);
    static Json parseFile(const std::filesystem::path&);

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }
    bool isObject() const { return std::holds_alternative<Object>(m_value); }
    // Each throws JsonError when the value is of another type.
    bool boolean() const;
    double number() const;
    const std::string& string() const;
    const Array& array() const;
    const Object& object() const;

    // An object's member (throws when there is none) and whether it has one.
    const Json& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // An array's element (throws when out of range).
    const Json& operator[](size_t index) const;
    // An array of numbers, as a dump writes frames and sizes.
    std::vector<double> numbers() const;

private:
    friend class JsonParser;
    template<typename T>
    const T& as(const char* typeName) const;

    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> m_value;
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The views of a tree dump (the root first, then depth first through
// "subviews") whose "class" is `className`.
std::vector<const Json*> viewsOfClass(const Json& tree, std::string_view className);
// The pointers would outlive a temporary tree.
std::vector<const Json*> viewsOfClass(Json&&, std::string_view) = delete;

}
