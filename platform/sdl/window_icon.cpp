#include "platform/sdl/window_icon.h"

namespace trenazher::platform::sdl {
namespace {

struct Box {
  int x, y, w, h;
  Uint32 rgb;
  bool outline;
};

// A monitor showing the menu: its three frames, the highlighted one light red, and a few lines
// of text in the EGA colours.
constexpr Box kIcon[] = {
    {3, 25, 26, 3, 0x555555, false}, {12, 22, 8, 4, 0xAAAAAA, false},
    {1, 3, 30, 21, 0xAAAAAA, false}, {3, 5, 26, 17, 0x000000, false},
    {4, 6, 12, 4, 0xFFFFFF, true},   {17, 10, 11, 4, 0xFF5555, true},
    {20, 15, 8, 3, 0xFFFFFF, true},  {5, 12, 7, 1, 0x55FFFF, false},
    {5, 14, 9, 1, 0xFFFF55, false},  {5, 17, 5, 1, 0xFFFF55, false},
    {5, 19, 2, 1, 0xFF55FF, false},
};

}  // namespace

SurfaceHandle makeWindowIcon() {
  SurfaceHandle icon(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!icon) return icon;
  SDL_FillRect(icon.get(), nullptr, 0);  // transparent
  for (const Box& box : kIcon) {
    const Uint32 colour = 0xFF000000 | box.rgb;
    if (!box.outline) {
      const SDL_Rect r{box.x, box.y, box.w, box.h};
      SDL_FillRect(icon.get(), &r, colour);
      continue;
    }
    const SDL_Rect edges[] = {{box.x, box.y, box.w, 1},
                              {box.x, box.y + box.h - 1, box.w, 1},
                              {box.x, box.y, 1, box.h},
                              {box.x + box.w - 1, box.y, 1, box.h}};
    for (const SDL_Rect& r : edges) SDL_FillRect(icon.get(), &r, colour);
  }
  return icon;
}

}  // namespace trenazher::platform::sdl
