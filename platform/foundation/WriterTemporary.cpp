#include "platform/foundation/WriterTemporary.h"

#include "platform/foundation/FolderEntries.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string_view>

namespace platform::WriterTemporary {

namespace {

constexpr size_t suffixLength = 6;

// The writer a temporary of `name` names: ".NAME.PID.XXXXXX"; nothing when it
// names none.
std::optional<pid_t> writerOf(std::string_view entry, std::string_view prefix)
{
    if (!entry.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = entry.substr(prefix.size());
    if (rest.size() < suffixLength + 2 || rest[rest.size() - suffixLength - 1] != '.')
        return std::nullopt;
    std::string_view digits = rest.substr(0, rest.size() - suffixLength - 1);
    pid_t writer = 0;
    auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), writer);
    if (failure != std::errc() || end != digits.data() + digits.size() || writer <= 0)
        return std::nullopt;
    return writer;
}

}

FileDescriptor create(int folder, const std::string& name, std::string& temporary)
{
    // mkstemp's naming, made in the located folder rather than by path.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937_64 random { std::random_device {}() };
    FileDescriptor descriptor;
    for (int attempt = 0; attempt < 100 && !descriptor.isOpen(); ++attempt) {
        temporary = "." + name + "." + std::to_string(getpid()) + ".";
        for (size_t i = 0; i < suffixLength; ++i)
            temporary += letters[random() % (sizeof letters - 1)];
        descriptor.reset(openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!descriptor.isOpen() && errno != EEXIST)
            break;
    }
    return descriptor;
}

std::vector<std::string> abandoned(int folder, const std::string& name)
{
    std::vector<std::string> found;
    std::string prefix = "." + name + ".";
    for (auto& entry : folderEntries(folder)) {
        // A process number taken again since names a living process, and its
        // writer's temporary stays until that one ends too: kept too long,
        // never removed under a write.
        auto writer = writerOf(entry, prefix);
        if (writer && *writer != getpid() && kill(*writer, 0) != 0 && errno == ESRCH)
            found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}
