// tessaline-sim theme-package DIR --out FILE.deb: a theme folder, checked as
// theme-check checks it, wrapped into a device package of its own that
// installs it under the themes root, for theme authors to hand out.
#include "platform/foundation/DevicePath.h"
#include "sim/DebianPackage.h"
#include "sim/Library.h"
#include "sim/ThemeCheck.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr const char* themesRoot = "Library/Application Support/Tessaline/Themes";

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

// The theme's own files, copied into a fresh folder laid out as the device's
// file system; the rest of the theme folder is named and left out.
size_t stageTheme(const fs::path& theme, const fs::path& staging)
{
    std::string name = theme.filename().string();
    size_t copied = 0;
    for (auto& family : sim::themeFamilyFolders()) {
        std::error_code failure;
        if (!fs::is_directory(theme / family, failure))
            continue;
        fs::path into = staging / themesRoot / name / family;
        fs::create_directories(into, failure);
        for (auto& file : sim::themeFileNames) {
            fs::path from = theme / family / file;
            if (!fs::is_regular_file(fs::symlink_status(from, failure)))
                continue;
            fs::copy_file(from, into / file, failure);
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
    fs::create_directories(staging / "DEBIAN");
    std::ofstream control(staging / "DEBIAN/control");
    control << "Package: " << packageName << "\n"
            << "Name: " << themeName << "\n"
            << "Version: " << options.version << "\n"
            << "Architecture: " << TESSALINE_PACKAGE_ARCHITECTURE << "\n"
            << "Depends: " << TESSALINE_PREFERENCES_DOMAIN << "\n"
            << "Section: Themes\n"
            << "Maintainer: " << options.maintainer << "\n"
            << "Description: Tessaline theme \"" << themeName << "\"\n";
    if (!control)
        throw sim::VerbError::failure("cannot write the package's control file");
}

// A fresh folder for the package's tree, removed on every way out.
struct StagingFolder {
    fs::path path;
    StagingFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaline-theme-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw sim::VerbError::failure("cannot make a folder to lay the package out in");
        path = pattern;
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

int runThemePackage(const Options& options, const sim::GlobalOptions& global)
{
    fs::path theme = fs::absolute(options.directory).lexically_normal();
    if (theme.filename().empty())
        theme = theme.parent_path();
    std::string themeName = theme.filename().string();
    if (!platform::DevicePath::isSafeComponent(themeName))
        throw sim::VerbError::usage("'" + theme.string() + "' names no theme folder");
    std::string word = packageWord(themeName);
    if (word.empty())
        throw sim::VerbError::failure("the theme's name \"" + themeName + "\" has no letter or digit to name its package by: rename the folder");
    std::string packageName = std::string(TESSALINE_PREFERENCES_DOMAIN) + ".theme." + word;
    std::string version = oneLine(options.version, "--version");
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0])) || version.find_first_of(" \t") != std::string::npos)
        throw sim::VerbError::usage("--version must start with a digit and hold no spaces, not '" + version + "'");
    oneLine(options.maintainer, "--maintainer");

    if (!sim::checkTheme(theme, sim::library(), global.device))
        throw sim::VerbError::failure("the theme has errors (above): it is not packaged");

    StagingFolder staging;
    size_t files = stageTheme(theme, staging.path);
    writeControl(staging.path, themeName, packageName, options);
    sim::DebianPackage::build(staging.path, options.out);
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
