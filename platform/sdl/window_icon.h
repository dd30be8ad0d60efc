#pragma once
// The window's icon: the desktop entry's picture (data/trenazher.svg) drawn at 32 x 32.

#include "platform/sdl/sdl_handles.h"

namespace trenazher::platform::sdl {

SurfaceHandle makeWindowIcon();

}  // namespace trenazher::platform::sdl
