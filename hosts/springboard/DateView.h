#pragma once

#include "platform/ui/Label.h"

namespace springboard {

// "SBFLockScreenDateView": the lock screen's big thin clock with the date
// under it, centred in its bounds.
//   -setTextColor: / -textColor    the colour of both lines
//   -setTimeText:, -setDateText:   what the lines say
// Instance variables "_timeLabel" and "_dateLabel".
class DateView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    DateView();

public:
    platform::Ref<platform::Color> textColor() const;
    void setTextColor(platform::Ref<platform::Color>);
    platform::Ref<platform::Label> timeLabel() const;
    platform::Ref<platform::Label> dateLabel() const;
    // The sizes of the two lines, from the screen's metrics.
    void setFontSizes(double time, double date, double timeHeight);

    void layoutSubviews() override;

private:
    double m_timeHeight = 70;
};

}
