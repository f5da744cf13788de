#pragma once

#include "platform/ui/Layer.h"

#include <vector>

namespace platform {

// "CAGradientLayer": a linear gradient over the layer's bounds through its
// colours, at its locations (0…1; spread evenly when their count does not
// match the colours'), from the start point to the end point in unit
// coordinates of the bounds (top centre to bottom centre until set). It is
// drawn above the background colour, below the contents.
class GradientLayer : public Layer {
public:
    static Class* staticClass();
    static Ref<GradientLayer> create();

    const std::vector<Ref<Color>>& colors() const { return m_colors; }
    void setColors(std::vector<Ref<Color>> colors) { m_colors = std::move(colors); }
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations) { m_locations = std::move(locations); }
    Point startPoint() const { return m_startPoint; }
    void setStartPoint(Point);
    Point endPoint() const { return m_endPoint; }
    void setEndPoint(Point);

protected:
    friend class Construction;
    GradientLayer() = default;

private:
    std::vector<Ref<Color>> m_colors;
    std::vector<double> m_locations;
    Point m_startPoint { 0.5, 0 };
    Point m_endPoint { 0.5, 1 };
};

}
