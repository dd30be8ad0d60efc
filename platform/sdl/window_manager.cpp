// Xlib's names (Status, None, Bool) stay in this file: it includes nothing of the program's own
// but its header.
#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>

namespace trenazher::platform::sdl {

bool desktopMakesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &items, &after, &value);
  const bool named = read == Success && type == XA_WINDOW && items == 1;
  if (value != nullptr) XFree(value);
  return named;
#else
  (void)window;
  return true;
#endif
}

}  // namespace trenazher::platform::sdl
