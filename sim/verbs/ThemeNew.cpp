// tessaline-sim theme-new DIR [--from THEME]: a theme folder to start from,
// the skeleton (sim/ThemeSkeleton.h) or a copy of an installed theme, with
// the text that says what each file and key does beside it.
#include "library/themes/ThemePaths.h"
#include "platform/foundation/DevicePath.h"
#include "sim/ThemeCheck.h"
#include "sim/ThemeDirectory.h"
#include "sim/ThemeSkeleton.h"
#include "sim/Verb.h"

#include <iostream>

namespace fs = std::filesystem;

namespace {

// The installed theme's own files only, family by family.
void copyInstalled(const std::string& name, const fs::path& folder)
{
    sim::ThemeDirectory::requireInstalled(name);
    auto from = platform::DevicePath::resolve(std::string(tessaline::themes::themesRoot) + "/" + name);
    std::error_code failure;
    // A theme may carry just one family: one that is absent is skipped, and no empty folder is
    // made for it.
    for (auto& family : sim::themeFamilyFolders()) {
        if (!from || !fs::is_directory(*from / family, failure))
            continue;
        // This call also clears the not-found error that looking for an absent family can leave in
        // the shared error code, so the test after the copies sees only what went wrong from here
        // on.
        fs::create_directory(folder / family, failure);
        for (auto* file : sim::themeFileNames) {
            // Once a copy has failed the remaining files are passed over, since a later successful
            // copy would reset the error code and hide the failure.
            if (!failure && fs::is_regular_file(*from / family / file))
                fs::copy_file(*from / family / file, folder / family / file, failure);
        }
        if (failure)
            throw sim::VerbError::failure("cannot copy the theme \"" + name + "\" into " + folder.string() + ": " + failure.message());
    }
    sim::ThemeSkeleton::writeNotes(folder);
}

sim::VerbRunner configure(CLI::App& command)
{
    // The parser fills these after this function has returned, so the options and the returned
    // runner share ownership of them.
    auto directory = std::make_shared<std::string>();
    auto from = std::make_shared<std::optional<std::string>>();
    command.add_option("DIR", *directory, "the theme folder to make, named as the theme; it must not exist or be empty")->required();
    command.add_option("--from", *from, "start from a copy of this installed theme instead of the skeleton");
    return [directory, from](const sim::GlobalOptions&) {
        std::error_code failure;
        fs::path folder = fs::absolute(*directory, failure).lexically_normal();
        // A trailing slash leaves an empty last component: "themes/Blue/" becomes "themes/Blue",
        // whose last part is the theme's name. The link test below needs this too, as a path
        // ending in a slash is looked up through the link.
        if (folder.filename().empty())
            folder = folder.parent_path();
        if (!platform::DevicePath::isSafeComponent(folder.filename().string()))
            throw sim::VerbError::usage("'" + folder.filename().string() + "' cannot be a theme's name");
        // This comes before the existence test, which follows links and would accept one that
        // leads to an empty folder.
        if (fs::is_symlink(fs::symlink_status(folder, failure)))
            throw sim::VerbError::failure("'" + folder.string() + "' is a link: name the folder to make itself");
        if (fs::exists(folder, failure) && !(fs::is_directory(folder, failure) && fs::is_empty(folder, failure)))
            throw sim::VerbError::failure("'" + folder.string() + "' already exists and is not an empty folder");
        // Missing parents are made as well, and a folder that is already there and empty is no
        // error.
        fs::create_directories(folder, failure);
        if (failure)
            throw sim::VerbError::failure("cannot create '" + folder.string() + "': " + failure.message());
        if (*from)
            copyInstalled(**from, folder);
        else
            sim::ThemeSkeleton::write(folder);
        std::cout << "made theme folder " << folder.string() << (*from ? " from \"" + **from + "\"" : std::string()) << "; what each file does is in " << sim::themeNotesFileName << "\n"
                  << "next: tessaline-sim theme-check '" << folder.string() << "', then lockscreen, music or gallery with --theme-dir to preview it\n";
        return 0;
    };
}

const sim::VerbRegistration registration({
    "theme-new",
    "makes a theme folder to start from (both families, metrics that fit every device, placeholder pictures, a text on what each file does), or a copy of an installed theme",
    configure,
});

}
