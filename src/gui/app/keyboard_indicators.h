#pragma once
// The state of the Caps, Num and Scroll locks for the status bar. Read from the X server when
// the program runs on X11; elsewhere the locks are followed from the key presses seen.

namespace tervalon::gui {

struct KeyboardLocks {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

KeyboardLocks ReadKeyboardLocks();

}  // namespace tervalon::gui
