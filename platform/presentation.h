#pragma once
// Where and how the emulated screen goes into the window or the page.
//
// With the monitor's shape the picture fills the largest 4:3 rectangle that fits, centred, as a
// 4:3 monitor shows 640 x 350, 640 x 200 and the 400-line text modes. It is drawn in two steps
// so that pixels neither blur nor shimmer: each axis is first enlarged by a whole factor with
// nearest-neighbour sampling, to at least the final size, and only the small remaining reduction
// is filtered. With square pixels the picture is a whole multiple of the emulated pixels.

#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace trenazher::platform {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Presentation {
  int prescaleX = 1;  // the nearest-neighbour step: whole factors per axis
  int prescaleY = 1;
  Rect target;          // in the output's pixels
  bool smooth = false;  // whether a filtered step follows (the prescaled size is not the target)
  friend bool operator==(const Presentation&, const Presentation&) = default;
};

// `frameWidth` x `frameHeight` emulated pixels into an output of `outputWidth` x `outputHeight`
// pixels (the drawable size, which a HiDPI display makes larger than the window).
Presentation presentationFor(int frameWidth, int frameHeight, int outputWidth, int outputHeight,
                             bool monitorShape);

// The window size at `scale`: 640 x 480 per step with the monitor's shape, else the frame's size.
struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
Size windowSize(int scale, int frameWidth, int frameHeight, bool monitorShape);

// The frame the desktop draws around a window: its title bar and edges (0 where unknown).
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(const Borders&, const Borders&) = default;
};

// The window's size when no scale is asked for: the largest that fits, with its borders, a
// desktop area of `usableWidth` x `usableHeight` (in the desktop's units, which a HiDPI display
// counts in points). With the monitor's shape it is the largest whole multiple of 640 x 480 when
// twice that fits, else the largest 4:3 size that fits; with square pixels, the largest whole
// multiple of the frame, at least 1.
Size fittingWindowSize(int usableWidth, int usableHeight, const Borders& borders, int frameWidth,
                       int frameHeight, bool monitorShape);

// The window of fittingWindowSize in the desktop's usable area `usable` (where the desktop's
// panels leave room): the position of its inside, so that it and its frame are centred in the
// area; where the window is larger than the area, its frame's top left corner is the area's.
Rect fittingWindow(const Rect& usable, const Borders& borders, int frameWidth, int frameHeight,
                   bool monitorShape);

// The height of a picture `width` square pixels wide in the monitor's 4:3 shape, which every
// screen fills: 480 for 640, 240 for 320.
constexpr int monitorShapeHeight(int width) {
  return width * 3 / 4;
}

// The frame scaled to the shape a 4:3 monitor gives it (nearest neighbour), for screenshots.
Frame aspectCorrected(const Frame& frame);

// The names of one screenshot taken at `when` (local time): trenazher-YYYYMMDD-HHMMSS.png with
// the emulated pixels and, when the monitor's shape differs from them,
// trenazher-YYYYMMDD-HHMMSS-4x3.png. `copy` 2, 3, ... puts -2, -3, ... before the extensions.
std::vector<std::string> screenshotNames(const std::tm& when, bool withMonitorShape, int copy = 1);

}  // namespace trenazher::platform
