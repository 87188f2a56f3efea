/*
 * Asks the X server for the keyboard indicators and unpacks their bits into the three locks.
 * Without X11, or when the query fails, all three stay false.
 */
#include "gui/app/keyboard_indicators.h"

#include <QGuiApplication>

#if defined(TERVALON_HAVE_X11)
#include <X11/XKBlib.h>
#endif

namespace tervalon::gui {

KeyboardLocks ReadKeyboardLocks() {
  KeyboardLocks locks;
#if defined(TERVALON_HAVE_X11)
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (Display* display = x11->display()) {
      unsigned int state = 0;
      if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success) {
        locks.caps = state & 0x1;
        locks.num = state & 0x2;
        locks.scroll = state & 0x4;
      }
    }
  }
#endif
  return locks;
}

}  // namespace tervalon::gui
