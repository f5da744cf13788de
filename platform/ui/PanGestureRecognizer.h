#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// "UIPanGestureRecognizer": begins once the touch has moved
// minimumMovement points, changes with every move after that and ends with
// the touch; a touch that never moved far enough fails.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static Class* staticClass();
    static Ref<PanGestureRecognizer> create(const Id& target, const std::string& action);

    static constexpr double minimumMovement = 10;

protected:
    friend class Construction;
    PanGestureRecognizer() = default;

public:
    // How far the touch has moved since it went down (or since the last
    // setTranslation). Views without transforms all measure it alike, so
    // the view only matters as the platform's parameter.
    Point translationInView(const View*) const;
    void setTranslation(Point, const View*);

private:
    void began(Point) override;
    void moved(Point) override;
    void ended(Point) override;

    Point m_start;
};

}
