#pragma once
// A graphics module over a fresh emulated adapter, with keys that a test scripts, and checks of
// what display memory shows in the character cells.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "graphics/module.h"
#include "graphics/raster/emulated_adapter.h"
#include "graphics/raster/font.h"
#include "graphics/video_modes.h"

namespace trenazher::graphics {

// Hands out the codes it was given, one per wait, and calls `onWait` at each wait first, while
// the screen shows what the program drew before asking for the key.
class ScriptedKeys final : public KeyReader {
 public:
  int waitKey() override {
    ++waits;
    if (onWait) onWait(waits);
    if (codes.empty()) {
      ADD_FAILURE() << "waited for a key that the test does not give";
      return 27;
    }
    const int code = codes.front();
    codes.pop_front();
    return code;
  }
  void setLastKeyCode(std::int16_t code) override { lastKeyCode = code; }

  std::deque<int> codes;
  int waits = 0;
  std::int16_t lastKeyCode = 0;
  std::function<void(int wait)> onWait;
};

struct ModuleBench {
  // Enters graphics mode index `modeIndex` (640 x 350 by default); -1 stays in text mode.
  explicit ModuleBench(int modeIndex = 4) {
    if (modeIndex >= 0) {
      const Value arguments[] = {modeIndex};
      SETGRMODE(module, Arguments(arguments));
    }
  }

  Value call(Value (*function)(GraphicsModule&, const Arguments&),
             std::initializer_list<Value> arguments) {
    return function(module, Arguments(std::span<const Value>(arguments.begin(), arguments.size())));
  }

  int cellHeight() const { return adapter.rasterQueryConfig().cellHeight; }

  raster::EmulatedAdapter adapter;
  ScriptedKeys keys;
  GraphicsModule module{adapter, adapter, keys};
};

// Every pixel of the cell shows the glyph of `code`: its set bits in `colour`, the rest in 0.
// With `rows`, only that many pixel rows from the top are compared.
inline ::testing::AssertionResult cellShows(const raster::EmulatedAdapter& adapter, int row,
                                            int column, std::uint8_t code, int colour,
                                            int rows = -1) {
  const int height = adapter.rasterQueryConfig().cellHeight;
  const auto glyph = raster::fontForCellHeight(height).glyph(code);
  for (int r = 0; r < (rows < 0 ? height : rows); ++r) {
    for (int c = 0; c < 8; ++c) {
      const int want = (glyph[static_cast<std::size_t>(r)] & (0x80 >> c)) ? colour : 0;
      const int got = adapter.pixel(8 * column + c, height * row + r);
      if (got != want) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " for code " << int{code} << ": pixel " << c
               << "," << r << " is " << got << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The cells from (row, column) onward show `text`, one character each.
inline ::testing::AssertionResult cellsShow(const raster::EmulatedAdapter& adapter, int row,
                                            int column, std::string_view text, int colour,
                                            int rows = -1) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto result = cellShows(adapter, row, column + static_cast<int>(i),
                            static_cast<std::uint8_t>(text[i]), colour, rows);
    if (!result) return result << " (in \"" << text << "\")";
  }
  return ::testing::AssertionSuccess();
}

inline int pixelsWhere(const raster::EmulatedAdapter& adapter, auto predicate) {
  const auto config = adapter.rasterQueryConfig();
  int count = 0;
  for (int y = 0; y < config.height; ++y) {
    for (int x = 0; x < config.width; ++x) count += predicate(adapter.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// How many pixels of the screen are not colour 0.
inline int litPixels(const raster::EmulatedAdapter& adapter) {
  return pixelsWhere(adapter, [](int index) { return index != 0; });
}

inline int pixelsInColour(const raster::EmulatedAdapter& adapter, int colour) {
  return pixelsWhere(adapter, [colour](int index) { return index == colour; });
}

}  // namespace trenazher::graphics
