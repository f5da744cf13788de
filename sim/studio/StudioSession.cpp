/*
 * Turns edits into renders of the pictures and checks of the theme. An edit that takes effect
 * changes settings or files under m_lock and calls request(), which marks the work and wakes two
 * threads. The renderer takes the marks with a snapshot of the settings, lets go of the lock while
 * child processes run, and takes it again to store the results; the checker works the same way on
 * its own flag. Requests and finished rounds end in published(), which raises the state number and
 * wakes waitForState(). The PNGs themselves pass through the work folder.
 */
#include "sim/studio/StudioSession.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/JsonWriter.h"
#include "sim/Command.h"
#include "sim/Library.h"
#include "sim/ThemeCheck.h"
#include "sim/studio/MetricsFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fs = std::filesystem;
using namespace platform;

namespace sim::studio {

namespace {

// What a render or the check may print; they print a line or two.
constexpr size_t childOutputLimit = 1 << 20;
// Longer than any number, colour or switch the preferences take.
constexpr size_t longestPreferenceValue = 64;

// The whole text must be one finite number, whatever the locale: "12.5" is taken, while "12.5px",
// "+12", " 12", an empty text and one out of range are refused. from_chars accepts "inf" and
// "nan", hence the isfinite test.
std::optional<double> number(const std::string& text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// setMetric() joins the family to a path, so only the known folder names may get through.
bool isFamily(const std::string& family)
{
    auto families = themeFamilyFolders();
    return std::find(families.begin(), families.end(), family) != families.end();
}

}

const std::vector<StudioSession::Preference>& StudioSession::preferences()
{
    using tessaline::core::Preference;
    // The table is both the list of accepted keys and the order in which renders get their --set
    // pairs. Exclusive preferences name each other in both rows, so whichever is turned on removes
    // its partner; a new pair needs both entries.
    static const std::vector<StudioSession::Preference> table = {
        { Preference::ArtworkBG, Screen::LockScreen, Preference::ColourFromArtwork },
        { Preference::ColourFromArtwork, Screen::LockScreen, Preference::ArtworkBG },
        { Preference::LSBackgroundMode, Screen::LockScreen, std::nullopt },
        { Preference::NoBlur, Screen::LockScreen, std::nullopt },
        { Preference::LSPrimaryCol, Screen::LockScreen, std::nullopt },
        { Preference::LSSecondaryCol, Screen::LockScreen, std::nullopt },
        { Preference::HideControls, Screen::LockScreen, std::nullopt },
        { Preference::ControlsOffset, Screen::LockScreen, std::nullopt },
        { Preference::ManualOffsetX, Screen::LockScreen, std::nullopt },
        { Preference::ManualOffsetY, Screen::LockScreen, std::nullopt },
        { Preference::MusicArtworkBG, Screen::Music, Preference::MusicColourFromArtwork },
        { Preference::MusicColourFromArtwork, Screen::Music, Preference::MusicArtworkBG },
        { Preference::MusicBackgroundMode, Screen::Music, std::nullopt },
        { Preference::MusicTintColour, Screen::Music, std::nullopt },
    };
    return table;
}

// The threads start last, because they use the members prepared before them; until then nothing
// else runs and the lock is not needed.
StudioSession::StudioSession(fs::path simulator, fs::path themeFolder, std::vector<std::string> globalOptions)
    : m_simulator(std::move(simulator))
    , m_globalOptions(std::move(globalOptions))
    , m_root(m_simulator, std::move(themeFolder))
    , m_rendered(studioPictures().size())
{
    for (auto& key : library().themeMetricsKeys())
        m_metricKeys.push_back(key.name);
    std::error_code failure;
    // A folder that cannot be read leaves the list empty, and renders then get no --artwork.
    for (auto entry = fs::directory_iterator(m_root.demoArtworkFolder(), failure); !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        if (entry->is_regular_file(failure))
            m_demoArtworks.push_back(entry->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the artwork shown first the same on each
    // start.
    std::sort(m_demoArtworks.begin(), m_demoArtworks.end());
    if (!m_demoArtworks.empty()) {
        m_artworkName = m_demoArtworks.front();
        m_artwork = (m_root.demoArtworkFolder() / m_artworkName).string();
    }
    // What the folder holds at the start, for the watch to tell changes by.
    for (auto entry = fs::recursive_directory_iterator(theme(), failure); !failure && entry != fs::recursive_directory_iterator(); entry.increment(failure)) {
        // Depth 0 is a file directly in the theme folder and depth 1 one in a family folder. The
        // call is made for what it stores in m_seen, and its answer is dropped.
        if (entry.depth() < 2 && entry->is_regular_file(failure))
            contentChanged(entry->path().lexically_relative(theme()));
    }
    // No thread is waiting yet, but the wake is not lost: both test the pending marks before they
    // sleep.
    request(allPictures(), true);
    m_renderer = std::thread([this] { renderRounds(); });
    m_checker = std::thread([this] { checkRounds(); });
}

// The threads look at m_stopping between rounds, so a round under way finishes first. They must be
// joined before the members go, as m_root deletes the folder their child processes work in.
StudioSession::~StudioSession()
{
    stop();
    m_renderer.join();
    m_checker.join();
}

void StudioSession::stop()
{
    // Setting the flag under the lock keeps a waiter from testing it just before and then sleeping
    // through the wake.
    std::lock_guard hold(m_lock);
    m_stopping = true;
    m_work.notify_all();
    m_changed.notify_all();
}

// The checks need no lock, as they read only what is fixed after construction. A refused write
// leaves the counters alone and requests nothing.
std::optional<std::string> StudioSession::setMetric(const std::string& family, const std::string& key, const std::string& value)
{
    if (!isFamily(family))
        return "no family '" + family + "': iPhone or iPad";
    if (std::find(m_metricKeys.begin(), m_metricKeys.end(), key) == m_metricKeys.end())
        return "'" + key + "' is not a metric";
    auto parsed = number(value);
    if (!parsed)
        return "'" + value + "' is not a number";
    fs::path relative = fs::path(family) / "Metrics.plist";
    // Held from the write until its content is remembered, so a folderChanged() for the same file
    // waits and then finds nothing new.
    std::lock_guard hold(m_lock);
    std::error_code failure;
    fs::create_directory(theme() / family, failure);
    if (auto refused = MetricsFile::write(theme() / relative, key, *parsed))
        return refused;
    // The studio's own write is no change made behind its back.
    contentChanged(relative);
    ++m_folderVersion;
    request(picturesShowingMetric(family, key), true);
    return std::nullopt;
}

// Checks the key against the table and the value for length and control characters before anything
// changes. The cast to uint8_t there matters: where char is signed, the bytes of a UTF-8 letter
// are negative and would count as control characters.
std::optional<std::string> StudioSession::setPreference(const std::string& key, const std::string& value)
{
    auto& table = preferences();
    auto preference = std::find_if(table.begin(), table.end(), [&](const Preference& candidate) { return key == candidate.key(); });
    if (preference == table.end())
        return "'" + key + "' is not a preference the studio tries";
    // What the value means is the renders' to say, as --set reads it there;
    // the studio only keeps it to a short line.
    if (value.size() > longestPreferenceValue || std::any_of(value.begin(), value.end(), [](char character) { return uint8_t(character) < 0x20; }))
        return "a preference's value is one short line of text";
    std::lock_guard hold(m_lock);
    if (value.empty())
        m_preferences.erase(key);
    else
        m_preferences[key] = value;
    // Only a value that reads as true displaces the partner: turning ArtworkBG on erases
    // ColourFromArtwork, turning it off leaves that one as it is.
    if (preference->exclusiveWith && boolValueOfText(value))
        m_preferences.erase(std::string(tessaline::core::preferenceKey(*preference->exclusiveWith)));
    // Preferences are not passed to the theme check, so its findings still hold and no new check
    // is asked for.
    request(picturesOf(preference->screen), false);
    return std::nullopt;
}

void StudioSession::showGuides(bool on)
{
    std::lock_guard hold(m_lock);
    // Setting the same value again would cost a full round and show nothing new.
    if (m_guides == on)
        return;
    m_guides = on;
    request(allPictures(), false);
}

std::optional<std::string> StudioSession::chooseArtwork(const std::string& demoName)
{
    // The name must equal one listed at the start, so it cannot lead out of the demo folder when
    // it is joined to the path.
    if (std::find(m_demoArtworks.begin(), m_demoArtworks.end(), demoName) == m_demoArtworks.end())
        return "no demo artwork '" + demoName + "'";
    std::lock_guard hold(m_lock);
    m_artworkName = demoName;
    m_artwork = (m_root.demoArtworkFolder() / demoName).string();
    request(allPictures(), false);
    return std::nullopt;
}

std::optional<std::string> StudioSession::uploadArtwork(const std::string& bytes)
{
    if (bytes.size() > ImageCodec::maximumFileBytes)
        return "the artwork is larger than the 64 MiB an artwork file may take";
    // Decoding serves as a test only, and the bytes are kept as they came. It runs before the lock
    // is taken, so a large image does not hold up other requests.
    auto decoded = ImageCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1, ImageCodec::artworkLimit);
    if (!decoded)
        return "the artwork cannot be decoded: " + decoded.reason();
    // Covers the upload counter as well. A PNG starts with the byte 0x89, and what does not is
    // named as a JPEG: a first upload in PNG becomes upload-1.png, a JPEG after it upload-2.jpg.
    std::lock_guard hold(m_lock);
    // A name of its own for each, so a render still reading the last one
    // never meets half of the next.
    fs::path file = m_root.workFolder() / ("upload-" + std::to_string(++m_uploads) + (bytes[0] == '\x89' ? ".png" : ".jpg"));
    if (auto written = FileManager::writeHostFileAtomically(file, bytes.data(), bytes.size()); !written)
        return "cannot keep the artwork in " + file.parent_path().string() + ": " + written.reason();
    // Reached only once the file is written, so a failed write leaves the former artwork in use.
    m_artworkName = "your own image";
    m_artwork = file.string();
    request(allPictures(), false);
    return std::nullopt;
}

void StudioSession::folderChanged(const std::vector<fs::path>& relativePaths)
{
    std::lock_guard hold(m_lock);
    PictureSet changed;
    bool anything = false;
    // Each path goes through contentChanged(), which also updates m_seen; a file listed twice
    // counts once. The first component is taken as the family, "iPad" for "iPad/Metrics.plist", so
    // a path must not be empty.
    for (auto& relative : relativePaths) {
        if (!contentChanged(relative))
            continue;
        anything = true;
        changed |= picturesOfFamily(relative.begin()->string());
    }
    if (!anything)
        return;
    ++m_folderVersion;
    // The check is asked for even if the change touches no picture.
    request(changed, true);
}

// Call with m_lock held, except in the constructor. Content is kept as a hash, or as nothing when
// the file cannot be read. A deleted file so differs from its old hash once, and a second report
// of the deletion compares nothing with nothing and is no change.
bool StudioSession::contentChanged(const fs::path& relative)
{
    fs::path file = theme() / relative;
    std::error_code failure;
    std::optional<size_t> content;
    // symlink_status does not follow links, so a link to a folder is not taken for a folder.
    if (fs::is_directory(fs::symlink_status(file, failure))) {
        // A family folder made, removed or renamed changes what it holds.
        m_seen.erase(relative);
        // No content is kept for a folder, so each report of one counts as a change.
        return true;
    }
    if (auto bytes = FileManager::readRegularHostFile(file, ImageCodec::maximumFileBytes))
        content = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    auto seen = m_seen.find(relative);
    // What was not there at the start and is not there now (a writer's
    // temporary, renamed over its file since) changed nothing.
    bool changed = seen == m_seen.end() ? content.has_value() : seen->second != content;
    m_seen[relative] = content;
    return changed;
}

// Call with m_lock held. Marks add up until the renderer takes them, so several edits during one
// round share the next.
void StudioSession::request(PictureSet pictures, bool check)
{
    m_pending |= pictures;
    m_checkPending = m_checkPending || check;
    ++m_requested;
    published();
    m_work.notify_all();
}

// Call with m_lock held, since waiters test the number under it.
void StudioSession::published()
{
    ++m_stateNumber;
    m_changed.notify_all();
}

void StudioSession::renderRounds()
{
    auto pictures = studioPictures();
    for (;;) {
        std::unique_lock hold(m_lock);
        m_work.wait(hold, [&] { return m_stopping || m_pending.any(); });
        if (m_stopping)
            return;
        // Marks, count and settings are taken in one hold of the lock, so the round matches a
        // single moment. Requests that come later mark m_pending afresh and are left for the next
        // round.
        PictureSet chosen = m_pending;
        uint64_t upTo = m_requested;
        m_pending.reset();
        // Indexed by Screen: 0 for the lock screen, 1 for Music.
        std::vector<std::string> settings[2];
        for (auto& preference : preferences()) {
            auto value = m_preferences.find(preference.key());
            if (value != m_preferences.end())
                settings[int(preference.screen)].push_back(preference.key() + "=" + value->second);
        }
        // Copied because edits may change the members while the lock is open.
        std::string artwork = m_artwork;
        bool guides = m_guides;
        hold.unlock();

        // Done before any render starts and after those of the last round were joined, so no
        // render sees the copy being replaced. A failure does not stop the round; its reason is
        // published with the results.
        std::string installFailure = m_root.installTheme();
        // Sized in advance, so each thread writes its own element without a lock.
        std::vector<std::string> failures(pictures.size());
        std::vector<std::thread> renders;
        for (size_t index = 0; index < pictures.size(); ++index) {
            if (chosen[index])
                renders.emplace_back([&, index] { failures[index] = renderPicture(pictures[index], settings[int(pictures[index].screen)], artwork, guides); });
        }
        for (auto& render : renders)
            render.join();

        hold.lock();
        for (size_t index = 0; index < pictures.size(); ++index) {
            if (!chosen[index])
                continue;
            // Raised for a failed render as well, so 0 means that no round has included this
            // picture.
            ++m_rendered[index].version;
            m_rendered[index].failure = failures[index];
        }
        // Overwritten each round, so a successful install clears an earlier failure.
        m_installFailure = installFailure;
        // The count from the start of the round, not the present one: if the round began at 3 and
        // requests 4 and 5 came meanwhile, this is 3 and the next round brings it to 5.
        m_renderedUpTo = upTo;
        published();
    }
}

// The check runs each host for its fit warnings, seconds where a picture
// takes a fraction of one, so it has a thread of its own: the pictures of an
// edit never wait for it, and its findings join them when it ends.
void StudioSession::checkRounds()
{
    for (;;) {
        std::unique_lock hold(m_lock);
        m_work.wait(hold, [&] { return m_stopping || m_checkPending; });
        if (m_stopping)
            return;
        // Cleared before the check starts, so a change made during it sets the flag again and
        // leads to another check.
        m_checkPending = false;
        hold.unlock();
        auto findings = checkTheme();
        hold.lock();
        m_check = std::move(findings);
        published();
    }
}

// Runs without the lock, which is why settings, artwork and guides are passed in; the members it
// reads do not change after construction. Global options go before the verb, the rest after it. An
// empty answer means success.
std::string StudioSession::renderPicture(const StudioPicture& picture, const std::vector<std::string>& settings, const std::string& artwork, bool guides) const
{
    std::vector<std::string> arguments = { m_simulator.string(), "--root", m_root.path().string(), "--device", picture.device };
    arguments.insert(arguments.end(), m_globalOptions.begin(), m_globalOptions.end());
    arguments.push_back(picture.screen == Screen::LockScreen ? "lockscreen" : "music");
    if (!artwork.empty())
        arguments.insert(arguments.end(), { "--artwork", artwork });
    auto theme = m_root.themeArguments(picture.screen);
    arguments.insert(arguments.end(), theme.begin(), theme.end());
    for (auto& setting : settings)
        arguments.insert(arguments.end(), { "--set", setting });
    if (guides)
        arguments.push_back("--guides");
    arguments.insert(arguments.end(), { "--out", (m_root.workFolder() / (std::string(picture.name) + ".png")).string() });
    auto run = runCommand(arguments, childOutputLimit, CommandErrors::Kept);
    if (run.exitCode == 0)
        return {};
    return "the render failed: " + failureReason(run);
}

std::vector<std::string> StudioSession::checkTheme() const
{
    // Checks the theme folder itself, not the installed copy, so it need not wait for an install.
    return checkRunFindings(runCommand({ m_simulator.string(), "--root", m_root.path().string(), "theme-check", theme().string() }, childOutputLimit, CommandErrors::Kept));
}

StudioSession::State StudioSession::waitForState(uint64_t after, std::chrono::milliseconds timeout)
{
    std::unique_lock hold(m_lock);
    m_changed.wait_for(hold, timeout, [&] { return m_stopping || m_stateNumber > after; });
    // Number and JSON are read under the same hold of the lock, so they belong together. After a
    // timeout the number may still equal `after`, which is how the caller tells that nothing is
    // new.
    return { m_stateNumber, stateJson(), m_stopping };
}

// Takes no lock, as it reads the table and a file. The path is built from the table's name, not
// from the caller's text.
std::optional<std::string> StudioSession::picture(std::string_view name) const
{
    auto pictures = studioPictures();
    auto found = std::find_if(pictures.begin(), pictures.end(), [&](const StudioPicture& picture) { return name == picture.name; });
    if (found == pictures.end())
        return std::nullopt;
    auto bytes = FileManager::readRegularHostFile(m_root.workFolder() / (std::string(found->name) + ".png"), ImageCodec::maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Call with m_lock held, as waitForState() does.
std::string StudioSession::stateJson() const
{
    JsonWriter json;
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("theme");
    json.string(theme().filename().string());
    json.key("folder");
    json.string(theme().string());
    json.key("folderVersion");
    json.number(double(m_folderVersion));
    json.key("themeFiles");
    json.beginArray(JsonWriter::Layout::Inline);
    for (auto* name : themeFileNames)
        json.string(name);
    json.endArray();
    json.key("metricKeys");
    json.beginArray(JsonWriter::Layout::Inline);
    for (auto& key : m_metricKeys)
        json.string(key);
    json.endArray();
    json.key("metrics");
    json.beginObject(JsonWriter::Layout::Inline);
    for (auto& family : themeFamilyFolders()) {
        json.key(family);
        json.beginObject(JsonWriter::Layout::Inline);
        // Read from disk each time, so edits made by other programs show up. A family gets either
        // its metrics or a single "unreadable" with the reason.
        auto reading = MetricsFile::read(theme() / family / "Metrics.plist");
        if (reading.values) {
            for (auto& key : m_metricKeys) {
                json.key(key);
                json.number(floatValue(reading.values->objectForKey(key)));
            }
        } else {
            json.key("unreadable");
            json.string(reading.failure);
        }
        json.endObject();
    }
    json.endObject();
    json.key("preferences");
    json.beginObject(JsonWriter::Layout::Inline);
    for (auto& [key, value] : m_preferences) {
        json.key(key);
        json.string(value);
    }
    json.endObject();
    json.key("guides");
    json.boolean(m_guides);
    json.key("artwork");
    json.string(m_artworkName);
    json.key("demoArtworks");
    json.beginArray(JsonWriter::Layout::Inline);
    for (auto& name : m_demoArtworks)
        json.string(name);
    json.endArray();
    json.key("check");
    json.beginArray(JsonWriter::Layout::Inline);
    // A failed install has no field of its own and leads the findings of the check.
    if (!m_installFailure.empty())
        json.string("error: " + m_installFailure);
    for (auto& line : m_check)
        json.string(line);
    json.endArray();
    json.key("pictures");
    json.beginObject(JsonWriter::Layout::Inline);
    auto pictures = studioPictures();
    // m_rendered follows the order of studioPictures(), so one index serves both.
    for (size_t index = 0; index < pictures.size(); ++index) {
        json.key(pictures[index].name);
        json.beginObject(JsonWriter::Layout::Inline);
        json.key("version");
        json.number(double(m_rendered[index].version));
        json.key("failure");
        json.string(m_rendered[index].failure);
        json.endObject();
    }
    json.endObject();
    // While "requested" is ahead of "rendered", a round is waiting or running.
    json.key("requested");
    json.number(double(m_requested));
    json.key("rendered");
    json.number(double(m_renderedUpTo));
    json.endObject();
    return json.text();
}

}
