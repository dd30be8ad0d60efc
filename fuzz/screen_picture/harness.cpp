// Loads the bytes as a screen picture, with or without a palette file, over display memory that
// holds a known pattern. Byte 0 picks the mode index (bits 0 to 2, taken modulo 5) and whether
// bytes 1 to 136 are a palette file (bit 3); the rest is the picture file.
//
// Each stream writes consecutive offsets from 0, so after the load no byte may differ from the
// pattern at or past the end of its stream, in any memory the mode's streams do not write, or
// at all when the header was refused; the palette changes only as the palette file or the mode-0
// header says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/screen_picture/patterned_screen.h"
#include "pictures/screen_picture.h"

using namespace trenazher;
using namespace trenazher::fuzz;

namespace {

// The palette that a palette file gives, read the plain way.
std::array<graphics::raster::ColorValue, 16> paletteOf(std::span<const std::uint8_t> file) {
  std::array<graphics::raster::ColorValue, 16> palette{};
  for (std::size_t k = 0; k < 16; ++k) {
    graphics::raster::ColorValue color = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t at = 40 + 6 * k + 2 * c;
      const int code = at < file.size() ? file[at] : -1;
      color |= pictures::paletteLevel(code) << (8 * c);
    }
    palette[k] = color;
  }
  return palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PatternedScreens screens;
  if (size == 0) return 0;
  const int modeIndex = (data[0] & 7) % 5;
  const bool withPalette = (data[0] & 8) != 0;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  std::span<const std::uint8_t> paletteFile;
  if (withPalette) {
    paletteFile = rest.first(std::min<std::size_t>(rest.size(), pictures::kPaletteFileBytes));
    rest = rest.subspan(paletteFile.size());
  }

  graphics::raster::EmulatedAdapter& adapter = screens.in(modeIndex);
  pictures::SequentialMemory picture(rest);
  const auto load =
      pictures::loadScreenPicture(adapter, static_cast<std::int16_t>(modeIndex), picture);
  if (load.result == pictures::kScreenLoaded && modeIndex >= 2 && withPalette) {
    pictures::SequentialMemory palette(paletteFile);
    pictures::loadPaletteFile(adapter, palette);
  }

  // The header, checked the plain way.
  const bool kindOk = rest.size() > 7 && (rest[7] == 1 || rest[7] == 21);
  const bool modeOk = kindOk && rest.size() > 10 && rest[10] == modeIndex;
  const std::size_t headerBytes = modeIndex <= 1 ? 16 : 12;
  if (!kindOk) FUZZ_CHECK(load.result == pictures::kNotScreenPicture);
  if (kindOk && !modeOk) FUZZ_CHECK(load.result == pictures::kScreenOtherMode);
  if (modeOk && rest.size() < headerBytes) FUZZ_CHECK(load.result == pictures::kScreenUnreadable);
  FUZZ_CHECK(load.bytesRead <= rest.size());
  FUZZ_CHECK(load.streamCount <= (modeIndex <= 1 ? 1 : 4));

  // The palette: the palette file's after a complete load in modes 2 to 4; in mode 0 the
  // background and fixed palette of a complete header; else as it was.
  auto palette = screens.palette(modeIndex);
  auto shown = screens.shown(modeIndex);
  if (modeIndex >= 2 && withPalette && load.result == pictures::kScreenLoaded) {
    palette = paletteOf(paletteFile);
    shown = palette;
  }
  if (modeIndex == 0 && modeOk && rest.size() >= 16) {
    static constexpr int kFixed[4][3] = {{2, 4, 6}, {3, 5, 7}, {10, 12, 14}, {11, 13, 15}};
    shown[0] = graphics::raster::kStandardColors[rest[12] & 15];
    const int number = (rest[12] >> 4) * 2 + rest[14];
    if (number <= 3) {
      for (int i = 0; i < 3; ++i)
        shown[i + 1] = graphics::raster::kStandardColors[kFixed[number][i]];
    }
  }
  FUZZ_CHECK(adapter.palette() == palette);
  FUZZ_CHECK(adapter.shownPalette() == shown);

  // Display memory: only the start of each stream's own memory.
  std::array<std::uint32_t, 5> reach{};  // bytes from offset 0 that may differ, per memory
  for (int k = 0; k < load.streamCount; ++k) {
    const auto& stream = load.streams[static_cast<std::size_t>(k)];
    FUZZ_CHECK(stream.displayBytes < pictures::kStreamLimit + 128);
    reach[static_cast<std::size_t>(modeIndex <= 1 ? kScreenMemory : k)] = stream.displayBytes;
  }
  screens.forEachChange(modeIndex, [&](int memory, std::size_t offset) {
    FUZZ_CHECK(offset < reach[static_cast<std::size_t>(memory)]);
  });
  return 0;
}
