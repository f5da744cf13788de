#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>

namespace platform {

// "UITapGestureRecognizer": recognises when the required number of taps
// arrive, each within maximumTapInterval of the last one (on the main run
// loop's clock) and none moving further than allowableMovement. Short of
// the number, it fails when the interval passes without another tap.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static Class* staticClass();
    static Ref<TapGestureRecognizer> create(const Id& target, const std::string& action, long numberOfTapsRequired = 1);

    static constexpr double maximumTapInterval = 0.35;
    static constexpr double allowableMovement = 10;

protected:
    friend class Construction;
    TapGestureRecognizer() = default;

public:
    long numberOfTapsRequired() const { return m_numberOfTapsRequired; }
    // At least 1.
    void setNumberOfTapsRequired(long);
    long numberOfTouchesRequired() const { return m_numberOfTouchesRequired; }
    void setNumberOfTouchesRequired(long count) { m_numberOfTouchesRequired = count; }

private:
    void began(Point) override;
    void moved(Point) override;
    void ended(Point) override;
    void resetGesture() override;

    long m_numberOfTapsRequired = 1;
    long m_numberOfTouchesRequired = 1;
    long m_taps = 0;
    Point m_downLocation;
    // Tells a failure timer whether another tap came since it was set.
    uint64_t m_tapSerial = 0;
};

}
