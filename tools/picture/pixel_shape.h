#pragma once
// The shape of a mode's pixels. A 4:3 monitor shows the screen of every mode in the same 4:3
// frame, so a pixel of the 640 x 350 mode is 480/350 times as tall as it is wide, one of the
// 640 x 200 modes 480/200 times, one of 320 x 200 240/200 times, and one of 640 x 480 square. A
// circle drawn round in square pixels and put on the screen pixel for pixel therefore shows as a
// tall oval. `encode --aspect 4:3` makes a drawing in square pixels lower by that factor, with
// a filter, before its colours are mapped; `decode --aspect 4:3` shows the screen in the
// monitor's shape again (platform::aspectCorrected, as the trainer's screenshots do).

#include "platform/presentation.h"
#include "tools/picture/drawing_reader.h"
#include "tools/picture/encoder.h"

namespace trenazher::picture_tool {

// The height of the mode's screen in square pixels: 480 for the 640-wide modes, 240 for the
// 320-wide ones.
constexpr int squareScreenHeight(const PictureMode& mode) {
  return platform::monitorShapeHeight(mode.width);
}

// A height of `squarePixels` in square pixels as the mode's lines: 480 -> 350, 100 -> 73 in
// 640 x 350 (rounded, at least 1).
int modeLines(int squarePixels, const PictureMode& mode);

// The drawing with `height` rows, each the average of the drawing's rows it covers, weighted by
// how much of each it covers (an area filter: no ringing, and rows that fall within one source
// row keep its colours exactly). The width stays.
Drawing resampleRows(const Drawing& drawing, int height);

}  // namespace trenazher::picture_tool
