// Draws the demo device's content: the demo themes, the demo artworks, the
// music library and the demo preferences, into a folder laid out as a
// device root.
//   tessaline-demo-content OUTPUT_ROOT
#include "DemoArtwork.h"
#include "DemoTheme.h"
#include "MusicLibrary.h"
#include "PropertyListWriter.h"
#include "library/core/DevicePaths.h"
#include "library/core/PreferenceSchema.h"

#include <cairo.h>

#include <exception>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_ROOT\n";
        return 2;
    }
    fs::path root = argv[1];
    try {
        using namespace generator;
        using namespace tessaline::core;
        fs::path themesRoot = root / fs::path(tessaline::core::themesRoot).relative_path();
        fs::path artworkFolder = root / "var/mobile/Media/DemoArtwork";
        fs::path preferencesFolder = root / fs::path(tessaline::core::preferencesFolder).relative_path();
        // Whatever an earlier run drew goes, so a renamed picture leaves nothing behind.
        fs::remove_all(themesRoot);
        fs::remove_all(artworkFolder);
        fs::create_directories(artworkFolder);
        fs::create_directories(preferencesFolder);

        for (auto& theme : demoThemes()) {
            ThemeLayout phone = theme.phoneLayout;
            phone.musicOffset = centringMusicOffset(phone, Family::Phone);
            ThemeLayout pad = padLayout(theme.phoneLayout);
            pad.musicOffset = centringMusicOffset(pad, Family::Pad);
            for (auto& folder : { ThemeFolder(themesRoot, theme.name, Family::Phone, phone), ThemeFolder(themesRoot, theme.name, Family::Pad, pad) })
                folder.write(theme.art->draw(folder));
        }
        for (auto& artwork : demoArtworks()) {
            Canvas canvas(320, 320);
            artwork.draw(canvas);
            canvas.writePng(artworkFolder / (std::string(artwork.name) + ".png"));
        }

        writeMusicLibrary(root / "var/mobile/Media/Music");

        PropertyListWriter preferences;
        preferences.string(std::string(preferenceKey(Preference::SelectedTheme)), "Picture Disc");
        preferences.string(std::string(preferenceKey(Preference::MusicSelectedTheme)), "Instant Photo");
        preferences.write(root / fs::path(preferencesFilePath).relative_path());
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
    // Leaves nothing for the leak checker of sanitizer builds.
    cairo_debug_reset_static_data();
    return 0;
}
