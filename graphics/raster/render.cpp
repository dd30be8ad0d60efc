// Rendering the emulated screen to RGB, as the monitor would show it.
#include <array>

#include "graphics/raster/emulated_adapter.h"
#include "graphics/raster/font.h"

namespace trenazher::raster {
namespace {

// For each plane byte: its 8 bits spread into the low bit of 8 nibbles, leftmost pixel lowest.
constexpr std::array<std::uint32_t, 256> makeSpread() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 8; ++i) word |= ((b >> (7 - i)) & 1u) << (4 * i);
    table[b] = word;
  }
  return table;
}
constexpr auto kSpread = makeSpread();

std::uint32_t grey(std::uint32_t rgb) {
  const std::uint32_t level =
      (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
  return (level << 16) | (level << 8) | level;
}

}  // namespace

void EmulatedAdapter::render(platform::Frame& frame) const {
  std::array<std::uint32_t, 16> rgb{};
  const auto shown = shownPalette();
  for (std::size_t i = 0; i < 16; ++i) rgb[i] = toRgb(shown[i]);

  if (!config_.graphics) {
    const int columns = config_.textColumns;
    frame.width = columns * 8;
    frame.height = config_.textRows * 16;
    frame.textMode = true;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    const bool mono = config_.mode == 0 || config_.mode == 2;
    const Font& font = font8x16();
    for (int row = 0; row < config_.textRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const TextCell cell = cells_[static_cast<std::size_t>(row * columns + column)];
        std::uint32_t fg = rgb[cell.attribute & 0x0F];
        std::uint32_t bg = rgb[(cell.attribute >> 4) & 0x07];
        if (mono) {
          fg = grey(fg);
          bg = grey(bg);
        }
        const auto glyph = font.glyph(cell.character);
        for (int r = 0; r < 16; ++r) {
          std::uint32_t* out = frame.pixels.data() +
                               static_cast<std::size_t>((row * 16 + r) * frame.width + column * 8);
          const std::uint8_t bits = glyph[static_cast<std::size_t>(r)];
          for (int c = 0; c < 8; ++c) out[c] = (bits & (0x80 >> c)) ? fg : bg;
        }
      }
    }
    return;
  }

  frame.width = config_.width;
  frame.height = config_.height;
  frame.textMode = false;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  std::uint32_t* out = frame.pixels.data();
  if (planar()) {
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine()) * config_.height;
    const std::uint8_t* p0 = planes_[0].data();
    const std::uint8_t* p1 = planes_[1].data();
    const std::uint8_t* p2 = planes_[2].data();
    const std::uint8_t* p3 = planes_[3].data();
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::uint32_t word =
          kSpread[p0[i]] | (kSpread[p1[i]] << 1) | (kSpread[p2[i]] << 2) | (kSpread[p3[i]] << 3);
      for (int k = 0; k < 8; ++k) out[k] = rgb[(word >> (4 * k)) & 0x0F];
      out += 8;
    }
    return;
  }
  for (int y = 0; y < config_.height; ++y) {
    for (int x = 0; x < config_.width; ++x) *out++ = rgb[pixel(x, y)];
  }
}

}  // namespace trenazher::raster
