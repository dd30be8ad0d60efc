#pragma once
// Mapping a PNG's colours to a mode's palette: each colour to the nearest one the mode shows.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/png/png_file.h"
#include "tools/picture/encoder.h"

namespace trenazher::picture_tool {

enum class PictureKind { kScreen, kQuestion };

// The colours (0x00RRGGBB) that the mode shows for palette indexes 0 and up: the 16 standard
// colours, the 2-colour mode's black and white, or the 4-colour mode's background and fixed
// palette.
std::vector<std::uint32_t> modeColours(int modeIndex, Mode0Colours colours = {});

struct MappedImage {
  IndexedImage image;
  Mode0Colours colours;     // chosen for a mode-0 screen picture; the mode's own otherwise
  int distinctColours = 0;  // in the PNG
  int inexactColours = 0;   // PNG colours that the mode does not show exactly
};

// A mode-0 screen picture sets its own background and palette: the pair that fits the PNG's
// colours best is chosen. Everything else is mapped to what the mode shows after a mode switch.
MappedImage mapToMode(const platform::PngImage& png, int modeIndex, PictureKind kind);
// The same, with the colours chosen and counted from the drawing as it was drawn and the pixels
// of `resampled`, the drawing made into another shape, each mapped to the nearest.
MappedImage mapToMode(const platform::PngImage& drawing, const platform::PngImage& resampled,
                      int modeIndex, PictureKind kind);

}  // namespace trenazher::picture_tool
