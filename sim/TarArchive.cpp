/*
 * Reads a tar archive held in memory in one forward pass, from 512-byte header to header, and
 * gives back its members in order. Each header is proved by its checksum before its fields are
 * used, and its size then tells where the next header is. Long-name and pax entries make no member
 * of their own: what they say is kept until the next real member takes it. Contents are views into
 * the given bytes, which must outlive the members.
 */
#include "sim/TarArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sim {

namespace {

constexpr size_t blockSize = 512;

// A NUL- or field-ended text.
std::string_view field(const char* at, size_t length)
{
    // A value that fills its field has no NUL after it, so the length bounds the search.
    return std::string_view(at, strnlen(at, length));
}

// Octal digits, spaces or NULs around them; GNU's base-256 form for large
// sizes has the top bit of the first byte set.
std::optional<uint64_t> number(const char* at, size_t length)
{
    auto bytes = reinterpret_cast<const unsigned char*>(at);
    if (bytes[0] & 0x80) {
        uint64_t value = bytes[0] & 0x7f;
        for (size_t i = 1; i < length; ++i) {
            // A value below 2^55 stays below 2^63 after the shift by eight bits, so nothing is
            // lost; a larger one is refused.
            if (value >> 55)
                return std::nullopt;
            value = value << 8 | bytes[i];
        }
        return value;
    }
    uint64_t value = 0;
    size_t i = 0;
    while (i < length && at[i] == ' ')
        ++i;
    bool digits = false;
    for (; i < length && at[i] >= '0' && at[i] <= '7'; ++i) {
        // The same guard for octal: below 2^60, times eight plus a digit still fits. "0000644"
        // gives 420.
        if (value >> 60)
            return std::nullopt;
        value = value * 8 + uint64_t(at[i] - '0');
        digits = true;
    }
    for (; i < length; ++i) {
        if (at[i] != ' ' && at[i] != '\0')
            return std::nullopt;
    }
    // A field of blanks alone holds no number, which is not the same as 0.
    return digits ? std::optional(value) : std::nullopt;
}

bool checksumHolds(const char* header)
{
    // The sum is taken with the checksum's own eight bytes, 148 to 155, counted as spaces, since
    // it was not yet known when the header was summed.
    auto stored = number(header + 148, 8);
    uint64_t sum = 0;
    for (size_t i = 0; i < blockSize; ++i)
        sum += (i >= 148 && i < 156) ? uint64_t(' ') : uint64_t(static_cast<unsigned char>(header[i]));
    return stored && *stored == sum;
}

// The "path" record of a pax extended header ("LENGTH path=VALUE\n" records).
std::optional<std::string> paxPath(std::string_view records)
{
    while (!records.empty()) {
        size_t space = records.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        size_t length = 0;
        for (char c : records.substr(0, space)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            length = length * 10 + size_t(c - '0');
            if (length > records.size())
                return std::nullopt;
        }
        // LENGTH counts the whole record, its own digits, the space and the newline included: "12
        // path=abc\n" is 12 bytes, and the text taken below is 12 - 2 - 2 = 8 long. This test
        // keeps that subtraction from going below zero.
        if (length <= space + 1 || length > records.size())
            return std::nullopt;
        std::string_view record = records.substr(space + 1, length - space - 2);
        if (record.starts_with("path="))
            return std::string(record.substr(5));
        records.remove_prefix(length);
    }
    return std::nullopt;
}

// "./usr/bin/" becomes "usr/bin"; both "./" and "." become the empty name of the top folder.
std::string cleanName(std::string name)
{
    while (name.starts_with("./"))
        name.erase(0, 2);
    if (name == ".")
        name.clear();
    while (name.ends_with("/"))
        name.pop_back();
    return name;
}

}

platform::Outcome<std::vector<TarMember>> readTarArchive(std::string_view bytes)
{
    // Where the header being read begins.
    auto failedAt = [](const char* reason, size_t headerAt) { return platform::failure(reason, platform::InputPosition { 0, 0, headerAt }); };
    std::vector<TarMember> members;
    std::optional<std::string> longName;
    std::optional<std::string> longLink;
    size_t at = 0;
    for (;;) {
        // `at` is never beyond the end, so the subtraction cannot wrap. Empty input fails here,
        // and so does an archive that stops without a zero block. The zero test must come before
        // the checksum, which a zero block does not pass.
        if (bytes.size() - at < blockSize) {
            return failedAt("the archive ends inside a header", at);
        }
        const char* header = bytes.data() + at;
        // Two zero blocks end the archive; one is enough to stop at.
        if (std::all_of(header, header + blockSize, [](char c) { return c == 0; }))
            return members;
        if (!checksumHolds(header))
            return failedAt("a header's checksum is wrong", at);
        auto size = number(header + 124, 12);
        if (!size)
            return failedAt("a header's size is not a number", at);
        // Compared with what is left rather than added to `at`, so a huge size cannot overflow.
        if (*size > bytes.size() - at - blockSize)
            return failedAt("a member runs past the end of the archive", at);
        at += blockSize;
        std::string_view contents = bytes.substr(at, size_t(*size));
        // Contents are padded to whole blocks: 513 bytes take 1024, and 0 take none. The padding
        // may be cut off at the end of the archive, hence the clamp that follows.
        at += (size_t(*size) + blockSize - 1) / blockSize * blockSize;
        if (at > bytes.size())
            at = bytes.size();

        char type = header[156];
        if (type == 'L' || type == 'K') {
            (type == 'L' ? longName : longLink) = std::string(field(contents.data(), contents.size()));
            continue;
        }
        if (type == 'x') {
            if (auto path = paxPath(contents))
                longName = *path;
            continue;
        }
        if (type == 'g')
            continue;

        TarMember member;
        if (longName) {
            member.name = *longName;
        } else {
            std::string_view name = field(header, 100);
            std::string_view prefix = field(header + 345, 155);
            bool ustar = std::memcmp(header + 257, "ustar", 5) == 0;
            member.name = ustar && !prefix.empty() ? std::string(prefix) + "/" + std::string(name) : std::string(name);
        }
        member.name = cleanName(member.name);
        member.linkTarget = longLink ? *longLink : std::string(field(header + 157, 100));
        // A long name or link belongs to one member; kept longer, it would rename the next one
        // too.
        longName.reset();
        longLink.reset();
        auto mode = number(header + 100, 8);
        member.mode = mode ? unsigned(*mode & 07777) : 0;
        // '0', NUL and '7' are all read as plain files; whatever is not a folder or a file keeps
        // its name but gets empty contents.
        member.kind = type == '5' ? TarMember::Kind::Folder : (type == '0' || type == '\0' || type == '7') ? TarMember::Kind::File : TarMember::Kind::Other;
        member.contents = member.kind == TarMember::Kind::File ? contents : std::string_view();
        members.push_back(std::move(member));
    }
}

}
