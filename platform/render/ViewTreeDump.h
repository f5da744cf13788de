#pragma once

#include "platform/foundation/Outcome.h"

#include <filesystem>
#include <map>
#include <string>

namespace platform {

class Object;
class View;

// A JSON description of a view tree, for tests and for people: each view as
// an object with, in this order, "class" (its runtime class), "role" (the
// name it is held under, or null), "tag", "frame" ([x, y, width, height] in its
// superview's coordinates), "hidden", "alpha", "autoresizingMask",
// "contentMode", "clipsToBounds", "backgroundColor" and "tintColor"
// ("#rrggbbaa", "pattern" for a pattern colour, or null; the tint is the
// view's own, null when it inherits), then what its kind shows:
//   image views   "image"
//   labels        "text", "textColor"
//   sliders       "value", "minimumTrackImage", "maximumTrackImage",
//                 "thumbImage" (the normal state's), "minimumValueImage",
//                 "maximumValueImage", "minimumTrackTintColor",
//                 "maximumTrackTintColor"
//   buttons       "title" (the normal state's, "" without one), "images":
//                 the image of each state that has one of its own
//                 ("normal", "highlighted", "disabled", "selected")
//   status bar    "foregroundColor" (the colour it draws in)
//   scroll views  "contentOffset" ([x, y]: the origin of its bounds, by
//                 which its subviews show shifted up and left, so a
//                 subview's place on the screen is its frame's origin plus
//                 its superviews' minus their content offsets) and
//                 "contentInset" ([top, left, bottom, right]). A table
//                 moves its content view's frame instead, so its rows are
//                 placed by frames alone.
//   a view that answers titleTextAttributes / detailTextAttributes:
//                 "titleTextColor", "detailTextColor" (their foreground
//                 colours)
// then "gestures" (its gesture recognisers in order, each {"class": c,
// "numberOfTaps": n (null for a recogniser not of taps), "action": the
// first target's action or null}) and last "layer" ({"cornerRadius": r, "mask": {"frame": [...],
// "contentsSize": [w, h] or null} or null}) and "subviews" (back to front).
// An image is {"size": [w, h], "scale": s, "averageColor": "#rrggbbaa"} (the
// mean un-premultiplied colour of its pixels whose alpha is above 0; null
// without any) or null.
//
// Roles: a view held in an instance variable of another view of the dump
// (or of itself) has that variable's name; when the holder answers a getter
// of the name without the leading "_" ("_dateView" and -dateView), the
// getter's name, as a property. Names the caller passes win over those, and
// the status bar is always "statusBar"; a navigation bar that nothing else
// names (a navigation controller's own) is "navigationBar". Like a render,
// a dump first runs a layout pass, so it shows the tree that a picture
// shows.
namespace ViewTreeDump {

// Names for views that the caller knows (the globals that hold them).
using Names = std::map<const View*, std::string>;

// The names that an object outside the trees (a view controller) gives the
// views held in its instance variables, by the rule above.
Names ivarNames(const Object& holder);

std::string json(View&, const Names& = {});
// Writes json() to a file of this machine; a failure says why it cannot.
Outcome<void> write(View&, const std::filesystem::path&, const Names& = {});

// The whole screen: {"screen": {"size": [w, h], "scale": s}, "windows":
// [...]} with every visible window back to front, in the order the renderer
// draws them, and the status bar last unless it is hidden.
std::string screenJson(const Names& = {});
Outcome<void> writeScreen(const std::filesystem::path&, const Names& = {});

}

}
