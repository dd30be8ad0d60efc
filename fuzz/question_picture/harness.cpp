// Loads the bytes as a question picture over display memory that holds a known pattern. Byte 0
// picks the mode index (modulo 5), bytes 1 to 4 are x and y (signed 16-bit, low byte first); the
// rest is the picture file.
//
// No byte may differ from the pattern outside the picture's clipped rectangle: its rows from r0
// on, its columns from c0 up to B + 127 further (a row's last packet may run past B), within the
// mode's row and column limits; nothing may change at all when the file or its position is
// refused, and the palette never changes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/screen_picture/patterned_screen.h"
#include "pictures/question_picture.h"

using namespace trenazher;
using namespace trenazher::fuzz;

namespace {

struct Geometry {
  int rowDivisor, pixelsPerByte, bytesPerLine, rowLimit, columnLimit, largestX, largestY;
};
// The placement table, written out again here so that a slip in the loader's copy shows.
constexpr Geometry kGeometry[5] = {
    {2, 4, 80, 100, 80, 319, 199}, {2, 8, 80, 100, 80, 639, 199}, {1, 8, 40, 200, 40, 319, 199},
    {1, 8, 80, 200, 80, 639, 199}, {1, 8, 80, 350, 80, 639, 349},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PatternedScreens screens;
  if (size < 5) return 0;
  const int modeIndex = data[0] % 5;
  const auto x = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const auto y = static_cast<std::int16_t>(data[3] | (data[4] << 8));
  const std::span<const std::uint8_t> file(data + 5, size - 5);

  graphics::raster::EmulatedAdapter& adapter = screens.in(modeIndex);
  pictures::SequentialMemory source(file);
  const auto load =
      pictures::loadQuestionPicture(adapter, static_cast<std::int16_t>(modeIndex), source, x, y);
  FUZZ_CHECK(load.bytesRead <= file.size());
  FUZZ_CHECK(adapter.palette() == screens.palette(modeIndex));
  FUZZ_CHECK(adapter.shownPalette() == screens.shown(modeIndex));

  // The header and position, checked the plain way.
  const Geometry& g = kGeometry[modeIndex];
  bool accepted = file.size() >= 8 && file[0] == 'C' && file[1] == 'G' && file[2] == 'r' &&
                  file[3] == modeIndex;
  const int width = accepted ? file[5] : 0;
  const auto height = static_cast<std::int16_t>(accepted ? file[6] | (file[7] << 8) : 0);
  if (accepted) {
    const int smallestX = -g.pixelsPerByte * width;
    const int smallestY = -g.rowDivisor * height;
    accepted = x <= g.largestX && y <= g.largestY && y >= smallestY && x >= smallestX;
  }
  if (!accepted) FUZZ_CHECK(load.result == pictures::kQuestionFailed);

  const int r0 = y / g.rowDivisor;
  const int c0 = x / g.pixelsPerByte;
  const bool interleaved = modeIndex <= 1;
  screens.forEachChange(modeIndex, [&](int memory, std::size_t offset) {
    FUZZ_CHECK(accepted && height > 0);
    FUZZ_CHECK(interleaved == (memory == kScreenMemory));
    const std::size_t half = interleaved && offset >= 8192 ? 8192 : 0;
    const int row = static_cast<int>((offset - half) / static_cast<std::size_t>(g.bytesPerLine));
    const int column = static_cast<int>((offset - half) % static_cast<std::size_t>(g.bytesPerLine));
    FUZZ_CHECK(row >= std::max(r0, 0) && row < std::min(r0 + height, g.rowLimit));
    FUZZ_CHECK(column >= std::max(c0, 0) && column < std::min(c0 + width + 127, g.columnLimit));
  });
  return 0;
}
