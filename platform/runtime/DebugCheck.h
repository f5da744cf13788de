#pragma once

#include <cstdio>
#include <cstdlib>

// Checks of the caller's side of a contract that sit in inner loops (an index
// within bounds). They are on in Debug builds (no NDEBUG) and in sanitizer
// builds, which are otherwise built like a release, and compiled out of
// RelWithDebInfo and Release. A failed check names itself and aborts.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define TESSALINE_DEBUG_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALINE_DEBUG_CHECKS 1
#endif
#endif
#ifndef TESSALINE_DEBUG_CHECKS
#define TESSALINE_DEBUG_CHECKS 0
#endif

#if TESSALINE_DEBUG_CHECKS
#define TESSALINE_DEBUG_CHECK(condition) ((condition) ? void(0) : ::platform::debugCheckFailed(#condition, __FILE__, __LINE__))
#else
#define TESSALINE_DEBUG_CHECK(condition) void(0)
#endif

namespace platform {

[[noreturn]] inline void debugCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}
