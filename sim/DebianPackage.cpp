#include "sim/DebianPackage.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/WriterTemporary.h"
#include "sim/Command.h"
#include "sim/VerbError.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace fs = std::filesystem;

namespace sim {

namespace {

// dpkg-deb's arguments: a path starting with "-" would read as an option,
// so paths go absolute.
std::string argument(const fs::path& path)
{
    std::error_code failure;
    return fs::absolute(path, failure).lexically_normal().string();
}

std::string controlField(const std::string& fields, const std::string& name)
{
    std::string key = name + ": ";
    size_t at = fields.starts_with(key) ? 0 : fields.find("\n" + key);
    if (at == std::string::npos)
        return "";
    at += at == 0 ? key.size() : key.size() + 1;
    return fields.substr(at, fields.find('\n', at) - at);
}

// "a (>= 1.0), b | c" as [["a"], ["b", "c"]]: each clause's alternatives,
// by name (the simulated device has one version of everything).
std::vector<std::vector<std::string>> dependencyNames(const std::string& field)
{
    auto trimmed = [](std::string text) {
        text = text.substr(0, text.find_first_of("(:["));
        size_t first = text.find_first_not_of(" \t");
        size_t last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    std::vector<std::vector<std::string>> clauses;
    std::stringstream clauseTexts(field);
    for (std::string clauseText; std::getline(clauseTexts, clauseText, ',');) {
        std::vector<std::string> alternatives;
        std::stringstream alternativeTexts(clauseText);
        for (std::string alternative; std::getline(alternativeTexts, alternative, '|');) {
            if (auto name = trimmed(alternative); !name.empty())
                alternatives.push_back(name);
        }
        if (!alternatives.empty())
            clauses.push_back(std::move(alternatives));
    }
    return clauses;
}

// The device path of a member, or nothing for one that could leave the
// root: every component one safe name.
std::optional<std::string> devicePathOf(const std::string& name)
{
    std::string path;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string component = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!platform::DevicePath::isSafeComponent(component))
            return std::nullopt;
        path += "/" + component;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return path;
}

// A member's name as a message shows it: control bytes (a NUL would end the
// message) written \xHH.
std::string printable(const std::string& name)
{
    std::string shown;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 15];
        } else {
            shown += char(c);
        }
    }
    return shown;
}

// Whether a file can have this name on the device: no component longer than
// a file written whole can have, no deeper than the file layer goes.
bool canBeNamed(const std::string& devicePath)
{
    size_t components = 0;
    for (size_t start = 1; start <= devicePath.size(); ++components) {
        size_t slash = std::min(devicePath.find('/', start), devicePath.size());
        if (slash - start > platform::WriterTemporary::longestTargetName)
            return false;
        start = slash + 1;
    }
    return components <= platform::DevicePath::maximumDepth;
}

// The first member whose path `layout` (and the members before it) make
// impossible: a file where a folder is wanted (its own path, or one on its
// way), or the other way round; members.size() when there is none.
size_t conflictingMember(const std::vector<TarMember>& members, const std::vector<std::string>& paths, DebianPackage::Layout& layout)
{
    for (size_t i = 0; i < members.size(); ++i) {
        if (!paths[i].empty() && !DebianPackage::place(layout, paths[i], members[i].kind == TarMember::Kind::Folder))
            return i;
    }
    return members.size();
}

std::string sizeText(size_t bytes)
{
    return bytes >= 1 << 20 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

void setPermissions(const std::string& devicePath, unsigned mode)
{
    auto place = platform::DevicePath::resolve(devicePath);
    std::error_code failure;
    if (place)
        fs::permissions(*place, fs::perms(mode & 0777), failure);
    if (!place || failure)
        throw VerbError::failure("cannot set the permissions of " + devicePath + " in the device root" + (failure ? ": " + failure.message() : ""));
}

}

namespace {

// The package in `file`, its files held only up to `limit` bytes: past
// them, refused for `pastLimit`.
DebianPackage readWithin(const fs::path& file, size_t limit, const std::string& pastLimit)
{
    std::error_code failure;
    if (!fs::is_regular_file(file, failure))
        throw VerbError::failure("no package file at '" + file.string() + "'");
    auto fields = runCommand({ "dpkg-deb", "--field", argument(file), "Package", "Version", "Depends" }, 1 << 16);
    if (fields.exitCode != 0)
        throw VerbError::failure("'" + file.string() + "' is not a package that dpkg-deb can read");
    auto data = runCommand({ "dpkg-deb", "--fsys-tarfile", argument(file) }, limit);
    // Before the exit code: a cut run was stopped, so it has none.
    if (data.outputCut)
        throw VerbError::failure(pastLimit);
    if (data.exitCode != 0)
        throw VerbError::failure("the files of '" + file.string() + "' cannot be read");
    auto package = DebianPackage::fromDataArchive(controlField(fields.output, "Package"), controlField(fields.output, "Version"), std::move(data.output));
    package.depends = dependencyNames(controlField(fields.output, "Depends"));
    return package;
}

}

DebianPackage DebianPackage::read(const fs::path& file, size_t largestArchive)
{
    return readWithin(file, largestArchive, "'" + file.string() + "' holds more than " + sizeText(largestArchive) + " of files");
}

std::vector<DebianPackage> DebianPackage::readAll(const std::vector<fs::path>& files, size_t largestTotal)
{
    std::vector<DebianPackage> packages;
    size_t held = 0;
    for (auto& file : files) {
        if (held == 0)
            packages.push_back(read(file, largestTotal));
        else
            packages.push_back(readWithin(file, largestTotal - held, "'" + file.string() + "' takes the packages past " + sizeText(largestTotal) + " of files together"));
        held += packages.back().archive->size();
    }
    return packages;
}

DebianPackage DebianPackage::fromDataArchive(std::string name, std::string version, std::string archive)
{
    DebianPackage package;
    package.name = std::move(name);
    package.version = std::move(version);
    package.archive = std::make_unique<const std::string>(std::move(archive));
    auto members = readTarArchive(*package.archive);
    if (!members)
        throw VerbError::failure("the files of the package " + package.name + " cannot be read: " + members.reason() + " (at byte " + std::to_string(members.failure().position->offset) + ")");
    package.members = std::move(*members);
    for (auto& member : package.members) {
        if (member.name.empty()) {
            package.devicePaths.emplace_back();
            continue;
        }
        auto path = devicePathOf(member.name);
        if (!path)
            throw VerbError::failure("the package " + package.name + " holds '" + printable(member.name) + "', a path that would leave the device root");
        if (member.kind == TarMember::Kind::Other)
            throw VerbError::failure("the package " + package.name + " holds '" + printable(member.name) + "', a link or special file, which is not installed");
        if (!canBeNamed(*path))
            throw VerbError::failure("the package " + package.name + " holds a member whose name no file can have");
        package.devicePaths.push_back(*path);
    }
    Layout own;
    if (size_t i = conflictingMember(package.members, package.devicePaths, own); i < package.members.size())
        throw VerbError::failure("the package " + package.name + " holds '" + printable(package.members[i].name) + "' both as a file and as a folder");
    return package;
}

bool DebianPackage::place(Layout& layout, const std::string& devicePath, bool folder)
{
    for (size_t slash = devicePath.find('/', 1); slash != std::string::npos; slash = devicePath.find('/', slash + 1)) {
        if (!layout.emplace(devicePath.substr(0, slash), true).first->second)
            return false;
    }
    return layout.emplace(devicePath, folder).first->second == folder;
}

void DebianPackage::fitInto(Layout& layout) const
{
    if (size_t i = conflictingMember(members, devicePaths, layout); i < members.size()) {
        bool folder = members[i].kind == TarMember::Kind::Folder;
        throw VerbError::failure("the package " + name + " holds '" + printable(members[i].name) + "' as a " + (folder ? "folder" : "file") + ", where the device root has a " + (folder ? "file" : "folder"));
    }
}

void DebianPackage::install() const
{
    const auto& paths = devicePaths;
    for (size_t i = 0; i < members.size(); ++i) {
        const TarMember& member = members[i];
        const std::string& path = paths[i];
        if (path.empty())
            continue;
        std::string folder = member.kind == TarMember::Kind::Folder ? path : path.substr(0, path.rfind('/'));
        if (!folder.empty()) {
            if (auto made = platform::FileManager::createDirectory(folder); !made)
                throw VerbError::failure("cannot make the folder " + folder + " in the device root: " + made.reason());
        }
        if (member.kind == TarMember::Kind::Folder)
            continue;
        if (auto written = platform::FileManager::writeAtomically(path, member.contents.data(), member.contents.size()); !written)
            throw VerbError::failure("cannot write " + path + " in the device root: " + written.reason());
    }
    // Last, and the deepest first whatever the archive's order, so that a
    // folder the package makes read-only (or closed) is still written into
    // and entered before; among paths as deep, in the archive's order, so
    // that a repeated member's last mode is the one that stays.
    std::vector<size_t> order(members.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto depth = [&](size_t i) { return std::count(paths[i].begin(), paths[i].end(), '/'); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth(a) > depth(b); });
    for (size_t i : order) {
        if (!paths[i].empty())
            setPermissions(paths[i], members[i].mode);
    }
}

size_t DebianPackage::fileCount() const
{
    return size_t(std::count_if(members.begin(), members.end(), [](auto& member) { return member.kind == TarMember::Kind::File; }));
}

void DebianPackage::build(const fs::path& folder, const fs::path& out)
{
    auto built = runCommand({ "dpkg-deb", "--root-owner-group", "-Zgzip", "--build", argument(folder), argument(out) }, 1 << 16);
    if (built.exitCode != 0)
        throw VerbError::failure("dpkg-deb could not build '" + out.string() + "'");
}

}
