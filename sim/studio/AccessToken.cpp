/*
 * Makes a random token for the studio and compares a caller's token with an expected one. The two
 * functions share no state, so whoever calls generate() has to keep the result and pass it to
 * matches() later.
 */
#include "sim/studio/AccessToken.h"

#include "sim/VerbError.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace sim::studio::AccessToken {

std::string generate()
{
    uint8_t bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may return fewer bytes than asked for, so each pass asks only for the part
        // still unfilled.
        ssize_t read = getrandom(bytes + got, sizeof bytes - got, 0);
        // A signal that interrupts the call is no failure. This test has to come before the next
        // one, which throws on any other negative result.
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            throw VerbError::failure("no random numbers for the studio's token");
        got += size_t(read);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (uint8_t byte : bytes) {
        // High half first: 0xA7 becomes "a7" and 0x05 becomes "05", so each byte gives exactly two
        // digits.
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

bool matches(std::string_view given, std::string_view expected)
{
    if (given.size() != expected.size())
        return false;
    // Collects the differing bits of each pair instead of stopping at the first mismatch. volatile
    // keeps the compiler from turning the loop into one that leaves early.
    volatile uint8_t difference = 0;
    for (size_t index = 0; index < given.size(); ++index)
        difference = difference | uint8_t(given[index] ^ expected[index]);
    return difference == 0;
}

}
