#pragma once

#include "library/core/PreferenceSchema.h"
#include "sim/studio/StudioPictures.h"
#include "sim/studio/StudioRoot.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim::studio {

// What the studio holds between requests: the theme folder under study,
// the preferences and the artwork the author tries, and the six pictures.
// Each change asks for the pictures it alters; one thread renders them, all
// at once in child processes of the simulator, and whatever is asked for
// meanwhile is rendered in the next round. Every change of the state (a
// round rendered, a control moved) gives it a new number, which the page
// waits on.
class StudioSession {
public:
    // `simulator` is tessaline-sim itself, given `globalOptions` (such as
    // --scale 1) before the verb of each render; renders the six pictures
    // first.
    StudioSession(std::filesystem::path simulator, std::filesystem::path theme, std::vector<std::string> globalOptions = {});
    ~StudioSession();
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    const std::filesystem::path& theme() const { return m_root.theme(); }

    // Each answers why the change was refused, or nothing when it was made.
    std::optional<std::string> setMetric(const std::string& family, const std::string& key, const std::string& value);
    // An empty value removes the preference.
    std::optional<std::string> setPreference(const std::string& key, const std::string& value);
    // Draws the room each screen leaves a cover and the parts it must keep
    // clear of over every picture, or no longer.
    void showGuides(bool on);
    std::optional<std::string> chooseArtwork(const std::string& demoName);
    // A PNG or JPEG within the artwork limit.
    std::optional<std::string> uploadArtwork(const std::string& bytes);
    // Files of the theme folder (relative to it) that another program may
    // have changed; those whose content did change are shown again.
    void folderChanged(const std::vector<std::filesystem::path>& relativePaths);

    struct State {
        uint64_t number;
        std::string json;
        bool stopped;
    };
    // The state once its number is past `after`, or as it is after `timeout`;
    // at once after stop().
    State waitForState(uint64_t after, std::chrono::milliseconds timeout);
    // The PNG of one of the six pictures, by its name; none before its first
    // render.
    std::optional<std::string> picture(std::string_view name) const;
    // Wakes every waiter for good.
    void stop();

private:
    struct Preference {
        tessaline::core::Preference preference;
        Screen screen;
        // The preference that cannot be on at the same time.
        std::optional<tessaline::core::Preference> exclusiveWith;
        std::string key() const { return std::string(tessaline::core::preferenceKey(preference)); }
    };
    static const std::vector<Preference>& preferences();

    struct Rendered {
        uint64_t version = 0;
        std::string failure;
    };

    void request(PictureSet, bool check);
    void renderRounds();
    void checkRounds();
    std::string renderPicture(const StudioPicture&, const std::vector<std::string>& settings, const std::string& artwork, bool guides) const;
    std::vector<std::string> checkTheme() const;
    // Whether a theme file differs from what was last seen of it (and
    // remembers it as it is now).
    bool contentChanged(const std::filesystem::path& relative);
    std::string stateJson() const;
    void published();

    std::filesystem::path m_simulator;
    std::vector<std::string> m_globalOptions;
    StudioRoot m_root;
    std::vector<std::string> m_demoArtworks;
    std::vector<std::string> m_metricKeys;

    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_changed;
    bool m_stopping = false;
    PictureSet m_pending;
    bool m_checkPending = false;
    uint64_t m_requested = 0;
    uint64_t m_renderedUpTo = 0;
    uint64_t m_stateNumber = 1;
    // Counts the changes of the theme folder's files, the studio's own too.
    uint64_t m_folderVersion = 1;
    std::map<std::string, std::string> m_preferences;
    std::string m_artwork;
    std::string m_artworkName;
    bool m_guides = false;
    uint64_t m_uploads = 0;
    std::vector<Rendered> m_rendered;
    std::vector<std::string> m_check;
    std::string m_installFailure;
    std::map<std::filesystem::path, std::optional<size_t>> m_seen;
    std::thread m_renderer;
    std::thread m_checker;
};

}
