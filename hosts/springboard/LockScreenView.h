#pragma once

#include "hosts/springboard/Metrics.h"
#include "platform/ui/View.h"

namespace springboard {

class DateView;
class GrabberView;

// "_UILegibilitySettings": the colours the lock screen draws its text in
// over the current wallpaper.
//   -primaryColor, -secondaryColor
class LegibilitySettings final : public platform::Object {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    LegibilitySettings();

public:
    const platform::Ref<platform::Color>& primaryColor() const { return m_primary; }
    const platform::Ref<platform::Color>& secondaryColor() const { return m_secondary; }

private:
    platform::Ref<platform::Color> m_primary;
    platform::Ref<platform::Color> m_secondary;
};

// "SBLockScreenView": the lock screen. Back to front: the plug-in's overlay
// (while a plug-in has one), then "_foregroundView" holding the plug-in view
// ("_pluginView", while one is shown; faded out while notifications are
// listed, as they take its place), the notification list, the date view,
// the media controls (while music is known), the slide-to-unlock text and
// the three grabbers.
//   -layoutSubviews
//   -_mediaControlsY                 double(Id): where the media controls start
//   -_effectiveStatusBarColor        Id(Id): the status bar's colour (the legibility colour)
//   -_updateStatusBarLegibility      gives the status bar _effectiveStatusBarColor
//   -dateView, -mediaControlsView, -legibilitySettings
//   -cameraGrabberView, -topGrabberView, -bottomGrabberView
//   -setPluginView:, -setPluginOverlayView:, -setMediaControlsVisible:
// Instance variables "_foregroundView", "_pluginView", "_pluginOverlayView",
// "_dateView", "_mediaControlsView", "_notificationView",
// "_slideToUnlockView" and the three grabbers "_cameraGrabberView",
// "_topGrabberView", "_bottomGrabberView".
class LockScreenView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    LockScreenView();

public:
    platform::Ref<platform::View> foregroundView() const;
    platform::Ref<platform::View> pluginView() const;
    void setPluginView(platform::Ref<platform::View>);
    void setPluginOverlayView(platform::Ref<platform::View>);
    platform::Ref<DateView> dateView() const;
    platform::Ref<platform::View> mediaControlsView() const;
    platform::Ref<platform::View> notificationView() const;
    void setMediaControlsVisible(bool);

    void layoutSubviews() override;

private:
    Metrics::LockScreen metrics() const;
    bool m_mediaControlsVisible = false;
};

}
