#pragma once

#include <cstdint>

namespace trenazher::graphics {

// The graphics module's one record: the size of the last graphics mode entered and the index of
// the current one in the mode table (-1 without a graphics mode).
struct GraphicsState {
  std::int16_t screenWidth = 0;
  std::int16_t screenHeight = 0;
  std::int16_t modeIndex = 0;
};

}  // namespace trenazher::graphics
