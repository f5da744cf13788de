// tessaline-sim theme-package DIR --out FILE.deb: a theme folder, checked as
// theme-check checks it, wrapped into a device package of its own that
// installs it under the themes root, for theme authors to hand out. The
// package is read back as new-root reads packages before it is written, and
// written whole beside --out, then renamed over it; only a package made
// before is replaced.
#include "library/core/DevicePaths.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/WriterTemporary.h"
#include "sim/DebianPackage.h"
#include "sim/Library.h"
#include "sim/ThemeCheck.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path themesRoot = fs::path(tessaline::core::themesRoot).relative_path();

struct Options {
    std::string directory;
    std::string out;
    std::string version = "1.0";
    std::string maintainer = "unknown";
};

// A package name is lower-case letters, digits and "+-." (Debian's rule):
// "Picture Disc" becomes "picture-disc".
std::string packageWord(const std::string& themeName)
{
    std::string word;
    for (unsigned char c : themeName) {
        if (std::isalnum(c) && c < 0x80)
            word += char(std::tolower(c));
        else if (!word.empty() && word.back() != '-')
            word += '-';
    }
    while (!word.empty() && word.back() == '-')
        word.pop_back();
    return word;
}

// A control field's value is one line.
std::string oneLine(const std::string& text, const char* option)
{
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos)
        throw sim::VerbError::usage(std::string(option) + " wants one line of text");
    return text;
}

// Folders of the package 0755 and files 0644, whatever the theme author's
// umask or their files' modes: everything in it is root's on the device and
// must be readable there by the device's user.
constexpr fs::perms folderMode = fs::perms(0755);
constexpr fs::perms fileMode = fs::perms(0644);

void makeFolders(const fs::path& staging, const fs::path& relative)
{
    fs::path folder = staging;
    for (auto& component : relative) {
        folder /= component;
        std::error_code failure;
        fs::create_directory(folder, failure);
        if (!failure)
            fs::permissions(folder, folderMode, failure);
        if (failure)
            throw sim::VerbError::failure("cannot lay the package out in " + staging.string() + ": " + failure.message());
    }
}

// The theme's own files, copied into a fresh folder laid out as the device's
// file system; the rest of the theme folder is named and left out. A family
// folder that is a link is refused: it leads to files that are not the
// theme's, as a link in place of a file would.
size_t stageTheme(const fs::path& theme, const fs::path& staging)
{
    std::string name = theme.filename().string();
    size_t copied = 0;
    for (auto& family : sim::themeFamilyFolders()) {
        std::error_code failure;
        auto status = fs::symlink_status(theme / family, failure);
        if (fs::is_symlink(status))
            throw sim::VerbError::failure((theme / family).string() + " is a link: a theme is packaged from its own folders only");
        if (!fs::is_directory(status))
            continue;
        fs::path relative = themesRoot / name / family;
        makeFolders(staging, relative);
        fs::path into = staging / relative;
        for (auto& file : sim::themeFileNames) {
            fs::path from = theme / family / file;
            if (!fs::is_regular_file(fs::symlink_status(from, failure)))
                continue;
            fs::copy_file(from, into / file, failure);
            if (!failure)
                fs::permissions(into / file, fileMode, failure);
            if (failure)
                throw sim::VerbError::failure("cannot copy " + from.string() + ": " + failure.message());
            ++copied;
        }
        for (auto& entry : fs::directory_iterator(theme / family, failure)) {
            std::string entryName = entry.path().filename().string();
            bool known = std::find(std::begin(sim::themeFileNames), std::end(sim::themeFileNames), entryName) != std::end(sim::themeFileNames);
            if (!known || !fs::is_regular_file(entry.symlink_status(failure)))
                std::cout << "left out: " << family << "/" << entryName << " (" << (known ? "not a regular file" : "not a theme file") << ")\n";
        }
    }
    return copied;
}

void writeControl(const fs::path& staging, const std::string& themeName, const std::string& packageName, const Options& options)
{
    makeFolders(staging, "DEBIAN");
    std::ofstream control(staging / "DEBIAN/control");
    control << "Package: " << packageName << "\n"
            << "Name: " << themeName << "\n"
            << "Version: " << options.version << "\n"
            << "Architecture: " << TESSALINE_PACKAGE_ARCHITECTURE << "\n"
            << "Depends: " << tessaline::core::preferencesDomain << "\n"
            << "Section: Themes\n"
            << "Maintainer: " << options.maintainer << "\n"
            << "Description: Tessaline theme \"" << themeName << "\"\n";
    control.close();
    std::error_code failure;
    if (control)
        fs::permissions(staging / "DEBIAN/control", fileMode, failure);
    if (!control || failure)
        throw sim::VerbError::failure("cannot write the package's control file");
}

// A fresh folder to lay the package out in ("tree") and build it beside,
// removed on every way out.
struct StagingFolder {
    fs::path path;
    StagingFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaline-theme-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw sim::VerbError::failure("cannot make a folder to lay the package out in");
        path = pattern;
        makeFolders(path, "tree");
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path tree() const { return path / "tree"; }
};

std::string reasonOf(int error) { return std::strerror(error); }

// Whether what is at `out` may be replaced: nothing, or a device package
// (one made before: an ar archive that starts with debian-binary). A link is
// not written through, nor replaced, and any other file is the user's, not
// ours to replace.
void checkReplaceable(int folder, const std::string& name, const fs::path& out)
{
    struct stat existing;
    if (fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw sim::VerbError::failure("cannot write '" + out.string() + "': " + reasonOf(errno));
    }
    if (S_ISLNK(existing.st_mode))
        throw sim::VerbError::failure("'" + out.string() + "' is a link: the package is not written through it");
    static constexpr std::string_view packageStart = "!<arch>\ndebian-binary";
    std::string start(packageStart.size(), '\0');
    platform::FileDescriptor file(S_ISREG(existing.st_mode) ? openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    if (!file.isOpen() || pread(file.get(), start.data(), start.size(), 0) != ssize_t(start.size()) || start != packageStart)
        throw sim::VerbError::failure("'" + out.string() + "' is there and is not a package: it is not replaced");
}

// The built package, moved into `out` whole (through a temporary beside it,
// renamed over it), or nothing written at all.
void writeOutput(const fs::path& built, const fs::path& out)
{
    std::string name = out.filename().string();
    fs::path folderPath = out.has_parent_path() ? out.parent_path() : fs::path(".");
    platform::FileDescriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        throw sim::VerbError::failure("cannot write '" + out.string() + "': " + reasonOf(errno));
    checkReplaceable(folder.get(), name, out);

    platform::FileDescriptor from(open(built.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.isOpen())
        throw sim::VerbError::failure("cannot read the package built in " + built.parent_path().string() + ": " + reasonOf(errno));
    // What runs killed before their rename left beside it is of no use.
    for (auto& leftover : platform::WriterTemporary::abandoned(folder.get(), name))
        unlinkat(folder.get(), leftover.c_str(), 0);
    std::string temporary;
    platform::FileDescriptor to = platform::WriterTemporary::create(folder.get(), name, temporary);
    if (!to.isOpen())
        throw sim::VerbError::failure("cannot write '" + out.string() + "': " + reasonOf(errno));
    int failure = 0;
    char buffer[1 << 16];
    while (failure == 0) {
        ssize_t got = read(from.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = errno;
        if (got <= 0)
            break;
        for (ssize_t done = 0; failure == 0 && done < got;) {
            ssize_t written = write(to.get(), buffer + done, size_t(got - done));
            if (written < 0 && errno != EINTR)
                failure = errno;
            done += std::max<ssize_t>(written, 0);
        }
    }
    if (failure == 0 && (fchmod(to.get(), 0644) != 0 || fsync(to.get()) != 0))
        failure = errno;
    if (close(to.release()) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        unlinkat(folder.get(), temporary.c_str(), 0);
        throw sim::VerbError::failure("cannot write '" + out.string() + "': " + reasonOf(failure));
    }
}

int runThemePackage(const Options& options, const sim::GlobalOptions& global)
{
    fs::path theme = fs::absolute(options.directory).lexically_normal();
    if (theme.filename().empty())
        theme = theme.parent_path();
    std::string themeName = theme.filename().string();
    if (!platform::DevicePath::isSafeComponent(themeName))
        throw sim::VerbError::usage("'" + theme.string() + "' names no theme folder");
    // The name goes into the control file, one field a line.
    if (std::any_of(themeName.begin(), themeName.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        throw sim::VerbError::failure("the theme's folder name holds a control character: rename the folder");
    std::string word = packageWord(themeName);
    if (word.empty())
        throw sim::VerbError::failure("the theme's name \"" + themeName + "\" has no letter or digit to name its package by: rename the folder");
    std::string packageName = std::string(tessaline::core::preferencesDomain) + ".theme." + word;
    std::string version = oneLine(options.version, "--version");
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0])) || version.find_first_of(" \t") != std::string::npos)
        throw sim::VerbError::usage("--version must start with a digit and hold no spaces, not '" + version + "'");
    oneLine(options.maintainer, "--maintainer");
    if (!platform::DevicePath::isSafeComponent(fs::path(options.out).filename().string()))
        throw sim::VerbError::usage("--out names no file: '" + options.out + "'");

    if (!sim::checkTheme(theme, sim::library(), global.device))
        throw sim::VerbError::failure("the theme has errors (above): it is not packaged");

    StagingFolder staging;
    size_t files = stageTheme(theme, staging.tree());
    writeControl(staging.tree(), themeName, packageName, options);
    fs::path built = staging.path / "package.deb";
    sim::DebianPackage::build(staging.tree(), built);
    // What the installer would refuse is not handed out.
    try {
        sim::DebianPackage::read(built);
    } catch (const sim::VerbError& refusal) {
        throw sim::VerbError::failure(std::string("the package would not install: ") + refusal.what());
    }
    writeOutput(built, options.out);
    std::cout << "wrote " << options.out << " (" << packageName << " " << version << ", " << files << " files)\n";
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<Options>();
    command.add_option("DIR", options->directory, "the theme folder (the one that holds iPhone and iPad)")->required()->check(CLI::ExistingDirectory);
    command.add_option("--out", options->out, "the package file to write")->required();
    command.add_option("--version", options->version, "the package's version (default 1.0)");
    command.add_option("--maintainer", options->maintainer, "who made it, as \"Name <mail>\" (default: unknown)");
    return [options](const sim::GlobalOptions& global) { return runThemePackage(*options, global); };
}

const sim::VerbRegistration registration({
    "theme-package",
    "checks a theme folder as theme-check does and, when it has no error, wraps it into a device package that installs it",
    configure,
});

}
