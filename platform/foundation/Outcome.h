#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Where in its input a reader gave up: the line and column (both from 1, the
// column in bytes) of a text, or the byte offset of a binary form (line 0).
struct InputPosition {
    size_t line = 0;
    size_t column = 0;
    size_t offset = 0;

    // How a message names it: "line 7" in a text, "byte 40" in a binary form.
    std::string text() const { return line ? "line " + std::to_string(line) : "byte " + std::to_string(offset); }
};

// Why an operation failed: a phrase for people that reads after what failed
// ("'art.png' cannot be decoded: truncated"), and, from a reader that knows,
// where in its input.
struct Failure {
    std::string reason;
    std::optional<InputPosition> position;
};

// What an operation that can fail gives back: its value, or its failure. It
// must be looked at: a caller that has nothing better than the quiet default
// says so with valueOr, and one that drops a failure on purpose says why,
// beside a visible discard. The failure type has at least `reason`.
template<typename T, typename Error = Failure>
class [[nodiscard]] Outcome {
public:
    Outcome(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Outcome(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    {
    }

    explicit operator bool() const { return m_state.index() == 0; }

    // Only for an outcome that holds its value.
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, else the caller's quiet default.
    T valueOr(T fallback) const& { return *this ? value() : std::move(fallback); }
    T valueOr(T fallback) && { return *this ? std::move(value()) : std::move(fallback); }

    // Only for a failed outcome.
    const Error& failure() const { return std::get<1>(m_state); }
    const std::string& reason() const { return failure().reason; }

private:
    std::variant<T, Error> m_state;
};

// Success, or the failure of an operation that gives nothing else back.
template<typename Error>
class [[nodiscard]] Outcome<void, Error> {
public:
    Outcome() = default;
    Outcome(Error error)
        : m_failure(std::move(error))
    {
    }

    explicit operator bool() const { return !m_failure; }

    // Only for a failed outcome.
    const Error& failure() const { return m_failure.value(); }
    const std::string& reason() const { return failure().reason; }

private:
    std::optional<Error> m_failure;
};

inline Failure failure(std::string reason, std::optional<InputPosition> position = std::nullopt)
{
    return { std::move(reason), position };
}

}
