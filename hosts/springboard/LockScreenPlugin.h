#pragma once

#include "platform/ui/View.h"

#include <string>

namespace springboard {

// "SBLockScreenPlugin": one lock-screen plug-in bundle
// ("/System/Library/SpringBoardPlugins/NAME.lockbundle/NAME") and its
// controller, whose view the lock screen shows.
//   -bundleName            "NowPlayingArtLockScreen"
//   -setOverlay: / -overlay   the view the lock screen puts behind its
//                          foreground while the plug-in shows (the host
//                          offers a blurred wallpaper; a plug-in may keep it)
//   -pluginController
class LockScreenPlugin final : public platform::Object {
public:
    static platform::Class* staticClass();
    // Loads the bundle (nothing to do when something loaded it already) and
    // makes its principal class's controller; nil when either is missing.
    static platform::Ref<LockScreenPlugin> load(const std::string& bundleName, const std::string& principalClass);

private:
    friend class platform::Construction;
    LockScreenPlugin() = default;

public:
    const std::string& bundleName() const { return m_bundleName; }
    const platform::Ref<platform::View>& overlay() const { return m_overlay; }
    void setOverlay(platform::Ref<platform::View> overlay) { m_overlay = std::move(overlay); }
    const platform::Id& controller() const { return m_controller; }

private:
    std::string m_bundleName;
    platform::Ref<platform::View> m_overlay;
    platform::Id m_controller;
};

}
