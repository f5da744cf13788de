#pragma once

#include "platform/foundation/Dictionary.h"
#include "platform/runtime/Class.h"

#include <functional>
#include <vector>

namespace springboard {

// "SBMediaController": what the lock screen knows of the music playing.
//   +sharedInstance                Id(Id)
//   -setNowPlayingInfo:            void(Id, Id)   the information dictionary (NowPlayingInfo.h)
//   -nowPlayingInfo                Id(Id)
//   -isPlaying                     bool(Id)
//   -setPlaying:                   void(Id, bool) the now-playing application started or paused
//   -nowPlayingTitle, -nowPlayingArtist, -nowPlayingAlbum   Id(Id)
// After each change it tells its observers (the lock screen's view
// controller), synchronously, inside the call, as the device posts its
// now-playing notification.
class MediaController final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<MediaController> shared();

    const platform::Ref<platform::Dictionary>& nowPlayingInfo() const { return m_info; }
    // Information of another type than a dictionary counts as none.
    void setNowPlayingInfo(platform::Id);
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool);
    bool hasNowPlaying() const { return bool(m_info); }

    using Observer = std::function<void()>;
    void addObserver(Observer);

private:
    friend class platform::Construction;
    MediaController() = default;

public:
private:
    void changed();

    platform::Ref<platform::Dictionary> m_info;
    bool m_playing = false;
    std::vector<Observer> m_observers;
};

}
