#pragma once
// For the picture harnesses: one emulated screen per picture mode, its display memory (four
// planes and the screen memory, all 65536 offsets) filled with a known pattern through the raster
// services, and a way to list every byte an input changed and put it back.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/raster/emulated_adapter.h"
#include "graphics/video_modes.h"

namespace trenazher::fuzz {

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// Memory 0 to 3 are the bit planes, 4 the screen memory of the 4- and 2-colour modes.
inline constexpr int kScreenMemory = 4;

inline std::uint8_t pattern(int memory, std::size_t offset) {
  return static_cast<std::uint8_t>(offset * 7 + (offset >> 8) + memory * 0x55 + 1);
}

class PatternedScreens {
 public:
  graphics::raster::EmulatedAdapter& in(int modeIndex) {
    graphics::raster::EmulatedAdapter& adapter = adapters_[modeIndex];
    if (!filled_[modeIndex]) {
      adapter.rasterSetMode(graphics::kModeTable[static_cast<std::size_t>(modeIndex)].videoMode);
      for (int k = 0; k < 4; ++k) {
        adapter.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
        for (std::size_t i = 0; i < 65536; ++i) {
          adapter.rasterWritePlaneByte(static_cast<std::uint16_t>(i), pattern(k, i));
        }
      }
      for (std::size_t i = 0; i < 65536; ++i) {
        adapter.rasterWriteScreenByte(static_cast<std::uint16_t>(i), pattern(kScreenMemory, i));
      }
      adapter.rasterSetWritePlanes(0x0F);
      filled_[modeIndex] = true;
      palette_[modeIndex] = adapter.palette();
      shown_[modeIndex] = adapter.shownPalette();
    }
    return adapter;
  }

  // Calls changed(memory, offset) for each byte that differs from the pattern, then restores the
  // pattern, the standard palette and the mode's own background and fixed palette.
  template <class Changed>
  void forEachChange(int modeIndex, Changed changed) {
    graphics::raster::EmulatedAdapter& adapter = adapters_[modeIndex];
    for (int memory = 0; memory <= kScreenMemory; ++memory) {
      const std::uint8_t* now =
          (memory == kScreenMemory ? adapter.screenMemory() : adapter.plane(memory)).data();
      const std::uint8_t* expected = patterns()[static_cast<std::size_t>(memory)].data();
      // Block by block, so that an input that changed little costs little to check.
      for (std::size_t block = 0; block < 65536; block += 256) {
        if (std::memcmp(now + block, expected + block, 256) == 0) continue;
        for (std::size_t i = block; i < block + 256; ++i) {
          if (now[i] == expected[i]) continue;
          changed(memory, i);
          if (memory == kScreenMemory) {
            adapter.rasterWriteScreenByte(static_cast<std::uint16_t>(i), expected[i]);
          } else {
            adapter.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << memory));
            adapter.rasterWritePlaneByte(static_cast<std::uint16_t>(i), expected[i]);
          }
        }
      }
    }
    adapter.rasterSetWritePlanes(0x0F);
    for (int k = 0; k < 16; ++k) {
      adapter.rasterRemapPalette(static_cast<std::int16_t>(k),
                                 palette_[modeIndex][static_cast<std::size_t>(k)]);
    }
    if (modeIndex <= 1) {
      adapter.rasterSetBackground(shown_[modeIndex][0]);
      adapter.rasterSelectPalette(1);
    }
    FUZZ_CHECK(adapter.palette() == palette_[modeIndex]);
    FUZZ_CHECK(adapter.shownPalette() == shown_[modeIndex]);
  }

  const std::array<graphics::raster::ColorValue, 16>& palette(int modeIndex) const {
    return palette_[modeIndex];
  }
  const std::array<graphics::raster::ColorValue, 16>& shown(int modeIndex) const {
    return shown_[modeIndex];
  }

 private:
  using Pattern = std::array<std::uint8_t, 65536>;
  static const std::array<Pattern, 5>& patterns() {
    static const std::array<Pattern, 5> all = [] {
      std::array<Pattern, 5> made{};
      for (int memory = 0; memory <= kScreenMemory; ++memory) {
        for (std::size_t i = 0; i < 65536; ++i) {
          made[static_cast<std::size_t>(memory)][i] = pattern(memory, i);
        }
      }
      return made;
    }();
    return all;
  }

  graphics::raster::EmulatedAdapter adapters_[5];
  bool filled_[5] = {};
  std::array<graphics::raster::ColorValue, 16> palette_[5]{};
  std::array<graphics::raster::ColorValue, 16> shown_[5]{};
};

}  // namespace trenazher::fuzz
