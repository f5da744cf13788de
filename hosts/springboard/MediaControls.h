#pragma once

#include "platform/foundation/Dictionary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

// The media controls the lock screen and the Control Centre show while music
// plays, as the device's media-player UI framework builds them. Top to bottom:
// the progress (times and scrubber), the titles, the transport buttons and
// the volume slider.
namespace springboard {

// "MPUNowPlayingTitlesView": the title over "artist — album", with the
// explicit-content badge after the title.
//   -layoutSubviews
//   -setExplicitImage: / -explicitImage      the badge image
//   -setTitleTextAttributes: / -titleTextAttributes     {NSColor: colour}
//   -setDetailTextAttributes: / -detailTextAttributes
//   -setExplicit:                          whether the badge shows
// Instance variables "_titleLabel", "_detailLabel", "_explicitImageView".
class TitlesView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    TitlesView();

public:
    platform::Ref<platform::Label> titleLabel() const;
    platform::Ref<platform::Label> detailLabel() const;
    platform::Ref<platform::ImageView> explicitImageView() const;

    const platform::Ref<platform::Dictionary>& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(platform::Ref<platform::Dictionary>);
    const platform::Ref<platform::Dictionary>& detailTextAttributes() const { return m_detailAttributes; }
    void setDetailTextAttributes(platform::Ref<platform::Dictionary>);
    void setTexts(std::string title, std::string artist, std::string album);
    void setExplicit(bool);
    void setFontSizes(double title, double detail);

    void layoutSubviews() override;

private:
    platform::Ref<platform::Dictionary> m_titleAttributes;
    platform::Ref<platform::Dictionary> m_detailAttributes;
    std::string m_artist;
    std::string m_album;
    bool m_explicit = false;
};

// "MPUChronologicalProgressView": elapsed time, the scrubber, remaining time.
//   -setCurrentTime:, -setTotalDuration:    seconds
// Instance variables "_currentTimeLabel", "_remainingTimeLabel", "_slider"
// (an "MPDetailSlider").
class ProgressView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    ProgressView();

public:
    platform::Ref<platform::Label> currentTimeLabel() const;
    platform::Ref<platform::Label> remainingTimeLabel() const;
    platform::Ref<platform::Slider> slider() const;
    void setTimes(double current, double duration);

    void layoutSubviews() override;

private:
    double m_current = 0;
    double m_duration = 0;
};

// "MPUTransportControlsView": previous, play or pause, next.
//   -_setImage:forButton:              void(Id, Id image, Id button)
//   -_updateTransportControlButtons    sets every button's image again, each
//                                      through _setImage:forButton:
// Instance variables "_leftButton", "_middleButton", "_rightButton".
class TransportControlsView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    TransportControlsView();

public:
    platform::Ref<platform::Button> button(int index) const;
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool);
    // Dark glyphs, for a light background (the Control Centre).
    bool hasDarkGlyphs() const { return m_darkGlyphs; }
    void setDarkGlyphs(bool);

    void layoutSubviews() override;

private:
    bool m_playing = false;
    bool m_darkGlyphs = false;
};

// "MPUMediaControlsVolumeView": the volume slider between its speakers.
//   -slider    the "MPVolumeSlider" (instance variable "_slider")
class VolumeView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    VolumeView();

public:
    platform::Ref<platform::Slider> slider() const;

    void layoutSubviews() override;
};

// "_MPUSystemMediaControlsView": the four parts, stacked.
//   -trackInformationView   the titles view
//   -timeInformationView    the progress view
//   -transportControlsView
//   -volumeView
// Instance variables of the same names with a leading "_".
class SystemMediaControlsView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    SystemMediaControlsView();

public:
    platform::Ref<TitlesView> trackInformationView() const;
    platform::Ref<ProgressView> timeInformationView() const;
    platform::Ref<TransportControlsView> transportControlsView() const;
    platform::Ref<VolumeView> volumeView() const;

    // Fills the parts from the media controller's information.
    void showNowPlaying(const platform::Ref<platform::Dictionary>& info, bool playing);
    // The Control Centre's look: no spacing between the rows, dark text and
    // glyphs on its light sheet.
    void setControlCentreStyle();

    void layoutSubviews() override;

private:
    bool m_compact = false;
};

}
