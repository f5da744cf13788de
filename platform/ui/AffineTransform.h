#pragma once

namespace platform {

// "CGAffineTransform": x' = a·x + c·y + tx, y' = b·x + d·y + ty. A layer
// applies its transform about the centre of its bounds; its frame stays the
// untransformed rectangle.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    bool isIdentity() const { return *this == AffineTransform {}; }
    bool operator==(const AffineTransform&) const = default;
};

}
