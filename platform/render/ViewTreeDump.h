#pragma once

#include <filesystem>
#include <string>

namespace platform {

class View;

// A JSON description of a view tree, for tests and for people: each view as
// an object with, in this order, "class" (its runtime class), "frame"
// ([x, y, width, height] in its superview's coordinates), "hidden",
// "alpha", "autoresizingMask", "contentMode", "clipsToBounds",
// "backgroundColor" and "tintColor" ("#rrggbbaa", "pattern" for a pattern
// colour, or null; the tint is the view's own, null when it inherits),
// "image" (image views only: {"size": [w, h], "scale": s} or null), "layer"
// ({"cornerRadius": r, "mask": {"frame": [...], "contentsSize": [w, h]
// or null} or null}) and "subviews" (back to front). Like a render, a dump
// first runs a layout pass, so it shows the tree that a picture shows.
namespace ViewTreeDump {

std::string json(View&);
// Writes json() to a file of this machine; false when it cannot.
bool write(View&, const std::filesystem::path&);

}

}
