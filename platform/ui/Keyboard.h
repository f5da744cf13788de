#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace platform {

class TextField;

// The platform's on-screen keyboard. It lives in a window of its own, made
// the first time anything asks for it and kept for the process's life (so
// a host that makes it at launch, after its main window, finds it at index 1
// of the application's windows, as the device has it). The window's first
// subview is the keyboard's view, at the bottom of the screen; its keys are
// buttons that type into the first responder. On a phone the number pad
// has three columns across the screen of four rows of keys 54 points high
// ("1" to "9", an empty key at the bottom left, "0", delete) and the
// keyboard is 216 points high; on a pad the keyboard is 264 points high and
// its keys keep the pad's own size (57 points wide, the number pad's 56
// high) in the middle of the screen. The default keyboard has a row of
// digits, three rows of letters and "#" and a space bar.
namespace Keyboard {
Ref<Window> window();
// The keyboard's view, the window's first subview.
Ref<View> view();
double height();
// The field that keys type into, or null while the keyboard is down.
Ref<TextField> firstResponder();
// The key that types `text` ("⌫" is delete), or null when the keyboard shown
// has none. A key a tweak added to the keyboard's view counts too.
Ref<Button> keyFor(const std::string& text);
constexpr const char* deleteKey = "\u232b";

// For TextField: show the keyboard of the field's type for it, or take it
// down when the field gives up being first responder.
void attach(TextField&);
void detach(TextField&);
}

}
