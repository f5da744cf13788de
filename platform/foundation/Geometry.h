/*
 * Plain value types for layout arithmetic: a rectangle stores an origin and a size, and its edges
 * and centre are computed from them on each call.
 */
#pragma once

namespace platform {

// Points, sizes and rectangles in points (doubles), y growing downwards.
struct Point {
    double x = 0;
    double y = 0;
    // Compares the doubles exactly, without a tolerance: an x computed as 0.1 + 0.2 does not equal
    // 0.3.
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// "UIEdgeInsets": room kept inside a rectangle's edges, in points, in the
// platform's order.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    {
    }
    Rect(Point origin, Size size)
        : origin(origin)
        , size(size)
    {
    }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    // Nothing normalises a negative size: with x 10 and width -4 this gives 6, to the left of
    // minX().
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // One side of zero or less is enough, so a 100 by 0 rectangle is empty wherever it lies.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    bool operator==(const Rect&) const = default;
};

}
