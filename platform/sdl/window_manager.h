#pragma once
// What the desktop does for the window beyond SDL's reach.

#include <SDL.h>

namespace trenazher::platform::sdl {

// Whether the desktop takes the window to full screen when SDL asks it to. On X only a window
// manager does, one that names itself on the root window (_NET_SUPPORTING_WM_CHECK); on a bare
// X server SDL's full screen leaves the window as it was while SDL draws for the whole screen.
// The other video drivers do it themselves.
bool desktopMakesFullscreen(SDL_Window* window);

}  // namespace trenazher::platform::sdl
