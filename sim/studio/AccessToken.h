#pragma once

#include <string>
#include <string_view>

// The studio's proof that a request comes from the page it printed, as
// notebook servers do it: another page open in the same browser can reach
// the loopback port, but cannot know the token.
namespace sim::studio::AccessToken {

// 128 bits from the kernel's random source, as 32 hexadecimal digits.
std::string generate();
// Compares in time that depends only on the lengths, so the time a refusal
// takes tells nothing of how much of a guess was right.
bool matches(std::string_view given, std::string_view expected);

}
