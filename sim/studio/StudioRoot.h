#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim::studio {

// The screens the studio shows a theme on.
enum class Screen { LockScreen, Music };

// The device root the studio renders in, of its own: made once with
// new-root in a temporary folder and removed with this, so the device root
// the user works with is never touched. The theme under study is installed
// in it as a copy, renewed before each round of renders.
class StudioRoot {
public:
    // `simulator` is tessaline-sim itself; throws a VerbError with the
    // reason when the root cannot be made.
    StudioRoot(std::filesystem::path simulator, std::filesystem::path theme);
    ~StudioRoot();
    StudioRoot(const StudioRoot&) = delete;
    StudioRoot& operator=(const StudioRoot&) = delete;

    const std::filesystem::path& path() const { return m_root; }
    const std::filesystem::path& theme() const { return m_theme; }
    // The folder the studio keeps its pictures and uploads in, removed with it.
    std::filesystem::path workFolder() const { return m_folder / "work"; }
    std::filesystem::path demoArtworkFolder() const;

    // The theme folder as it stands now, copied over the installed copy;
    // the reason when it could not be.
    std::string installTheme() const;
    // What a lockscreen or music run is given to show the theme under study.
    std::vector<std::string> themeArguments(Screen) const;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_root;
    std::filesystem::path m_theme;
    std::string m_themeName;
};

}
