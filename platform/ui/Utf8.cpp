/*
 * Checks UTF-8 one sequence at a time, for repairing text and for finding where its first code
 * point ends.
 */
#include "platform/ui/Utf8.h"

namespace platform::Utf8 {

namespace {

// The length of the valid sequence at the start of `text`, or 0.
size_t validSequenceLength(std::string_view text)
{
    // The text must not be empty, since byte 0 is read at once.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
    }
    // ED A0 80, for instance, has the right shape but would decode to the surrogate U+D800.
    if ((lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) >= 0xa0) || (lead == 0xf0 && byte(1) < 0x90) || (lead == 0xf4 && byte(1) >= 0x90))
        return 0;
    return length;
}

}

std::string repaired(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        size_t length = validSequenceLength(text);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a cut-off E2 82 gives two replacement characters.
            length = 1;
        } else {
            result.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return result;
}

size_t codePointLength(std::string_view validText)
{
    if (validText.empty())
        return 0;
    size_t length = validSequenceLength(validText);
    // Never 0 for non-empty text, so a loop advancing by it ends.
    return length ? length : 1;
}

}
