/*
 * Makes a temporary folder with a work folder in it, has the simulator build a device root beside
 * that, and deletes the whole folder on destruction. installTheme() puts a fresh copy of the theme
 * in the root and themeArguments() selects that copy by its folder name, so an install has to come
 * before the renders.
 */
#include "sim/studio/StudioRoot.h"

#include "sim/Command.h"
#include "sim/VerbError.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace sim::studio {

namespace {

constexpr const char* themesFolder = "Library/Application Support/Tessaline/Themes";

fs::path newTemporaryFolder()
{
    std::error_code failure;
    fs::path pattern = fs::temp_directory_path(failure) / "tessaline-studio.XXXXXX";
    // mkdtemp writes the name it picks over the X's in place, so it needs this writable string,
    // which then holds the real path.
    std::string text = pattern.string();
    if (failure || !mkdtemp(text.data()))
        throw VerbError::failure("cannot make the studio's temporary folder in " + pattern.parent_path().string());
    return text;
}

}

StudioRoot::StudioRoot(fs::path simulator, fs::path theme)
    : m_folder(newTemporaryFolder())
    , m_root(m_folder / "root")
    , m_theme(std::move(theme))
    , m_themeName(m_theme.filename().string())
{
    std::error_code failure;
    fs::create_directory(workFolder(), failure);
    auto made = runCommand({ simulator.string(), "new-root", m_root.string() }, 1 << 20);
    if (failure || made.exitCode != 0) {
        // A constructor that throws gets no destructor call, so the folder is removed here.
        fs::remove_all(m_folder, failure);
        throw VerbError::failure("cannot make the studio's device root in " + m_folder.string());
    }
    // Every render copies the root whole: the demo themes and the settings
    // pane, which the studio never shows, would only make each copy slower
    // (a third of the root).
    fs::remove_all(m_root / themesFolder, failure);
    // installTheme() copies into this folder, and the copy would not make a missing parent.
    fs::create_directories(m_root / themesFolder, failure);
    fs::remove_all(m_root / "Library/PreferenceBundles", failure);
}

StudioRoot::~StudioRoot()
{
    std::error_code failure;
    fs::remove_all(m_folder, failure);
}

fs::path StudioRoot::demoArtworkFolder() const
{
    return m_root / "var/mobile/Media/DemoArtwork";
}

std::string StudioRoot::installTheme() const
{
    fs::path installed = m_root / themesFolder / m_themeName;
    std::error_code failure;
    // Clearing the old copy first keeps files since deleted from the theme from lingering; a copy
    // that is not there yet is no error.
    fs::remove_all(installed, failure);
    if (!failure)
        fs::copy(m_theme, installed, fs::copy_options::recursive | fs::copy_options::skip_symlinks, failure);
    return failure ? "cannot install a copy of the theme: " + failure.message() : std::string();
}

// The theme chosen by its name, as the settings pane chooses one.
std::vector<std::string> StudioRoot::themeArguments(Screen screen) const
{
    return { "--set", std::string(screen == Screen::LockScreen ? "SelectedTheme=" : "MusicSelectedTheme=") + m_themeName };
}

}
