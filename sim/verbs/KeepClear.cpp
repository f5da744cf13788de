// tessaline-sim keep-clear lockscreen|music: where a themed cover has room on
// the device's screen and what it must keep clear of, in screen points, as
// the host (without the tweak, on a scratch copy of the root) lays the screen
// out with a track playing: "free X Y W H" (the lock screen's band between
// the date and the media controls, or the Music app's artwork area), then
// one "PART|X Y W H" line for each part. theme-check reads them.
#include "hosts/drivers/MusicDriver.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/render/Renderer.h"
#include "sim/ScratchRoot.h"
#include "sim/ThemeFit.h"
#include "sim/Verb.h"

#include <iostream>

namespace {

struct KeepClearOptions {
    std::string screen;
    std::string orientation = "portrait";
};

int runKeepClear(const KeepClearOptions& options, const sim::GlobalOptions& global)
{
    bool landscape = options.orientation == "landscape";
    if (landscape && platform::DeviceDescription::current().idiom != platform::DeviceDescription::Idiom::Pad)
        throw sim::VerbError::usage("--orientation landscape is a pad's: a phone's screens stay upright");
    sim::ScratchRoot scratch(global.root);
    scratch.makeCurrent();
    if (options.screen == "lockscreen") {
        namespace Driver = springboard::LockScreenDriver;
        if (landscape)
            sim::ThemeFit::turnPadToLandscape();
        Driver::boot({ false });
        Driver::lock();
        Driver::play({ {}, 1, "Northern Lights", "Aurora Fields", "Polar Nights", 214, 62, false });
        Driver::runFor(Driver::settleTime);
        std::cout << sim::ThemeFit::describe(sim::ThemeFit::liveLayout(sim::ThemeFit::Screen::LockScreen));
        return 0;
    }
    namespace Driver = music::MusicDriver;
    Driver::boot({ false });
    if (landscape)
        Driver::rotate(3);
    Driver::showNowPlaying();
    music::Track track;
    track.title = "Northern Lights";
    track.artist = "Aurora Fields";
    Driver::play(track);
    Driver::runFor(Driver::settleTime);
    std::cout << sim::ThemeFit::describe(sim::ThemeFit::liveLayout(sim::ThemeFit::Screen::Music));
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<KeepClearOptions>();
    command.add_option("SCREEN", options->screen, "lockscreen or music")->required()->check(CLI::IsMember({ "lockscreen", "music" }));
    command.add_option("--orientation", options->orientation, "portrait or landscape (a pad's)")->check(CLI::IsMember({ "portrait", "landscape" }));
    return [options](const sim::GlobalOptions& global) {
        // The labels the layout measures load fonts.
        platform::Renderer::ResourcesReleasedAtEnd resources;
        return runKeepClear(*options, global);
    };
}

const sim::VerbRegistration registration({
    "keep-clear",
    "prints where a themed cover has room on the device's lock screen or Music screen, and the parts it must keep clear of, in screen points",
    configure,
});

}
