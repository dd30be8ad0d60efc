// Rendering the emulated screen to RGB, as the monitor would show it.
#include <array>
#include <cstring>

#include "graphics/raster/emulated_adapter.h"
#include "graphics/raster/font.h"
#include "graphics/raster/plane_render.h"

namespace trenazher::graphics::raster {
namespace {

void renderPlanes(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2,
                  const std::uint8_t* p3, std::size_t bytes,
                  const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out) {
  // Chosen once, on the first call; back() is valid because the portable path is always in the
  // list.
  static const PlaneRenderPath fastest = planeRenderPaths().back();
  const std::uint8_t* const planes[4] = {p0, p1, p2, p3};
  raster::renderPlanes(fastest, planes, bytes, rgb, out);
}

// The weights add up to 100, so white stays 255; 0xAA0000 gives 170 * 30 / 100 = 51, or 0x333333.
std::uint32_t grey(std::uint32_t rgb) {
  const std::uint32_t level =
      (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
  return (level << 16) | (level << 8) | level;
}

}  // namespace

// Resizes the caller's frame to the current mode and overwrites every pixel. Text cells are drawn
// 8 by 16 whatever cellHeight says, so 80 by 25 gives 640 by 400.
void EmulatedAdapter::render(platform::Frame& frame) const {
  std::array<std::uint32_t, 16> rgb{};
  const auto shown = shownPalette();
  for (std::size_t i = 0; i < 16; ++i) rgb[i] = toRgb(shown[i]);

  if (!config_.graphics) {
    const int columns = config_.textColumns;
    frame.width = columns * 8;
    frame.height = config_.textRows * 16;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    const bool mono = config_.mode == 0 || config_.mode == 2;
    const Font& font = font8x16();
    for (int row = 0; row < config_.textRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Cells are packed by the current column count: with 40 columns, row 1 starts at cell 40.
        const TextCell cell = cells_[static_cast<std::size_t>(row * columns + column)];
        std::uint32_t fg = rgb[cell.attribute & 0x0F];
        // Three bits only, so bit 7 of the attribute has no effect: 0x1F and 0x9F both show colour
        // 15 on colour 1.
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
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  std::uint32_t* out = frame.pixels.data();
  if (planar()) {
    // Reads the planes from offset 0 with no gap between lines. Every byte writes 8 pixels, so
    // bytesPerLine() * 8 must equal the width, or the output would not match the frame.
    renderPlanes(planes_[0].data(), planes_[1].data(), planes_[2].data(), planes_[3].data(),
                 static_cast<std::size_t>(bytesPerLine()) * config_.height, rgb, out);
    return;
  }
  for (int y = 0; y < config_.height; ++y) {
    // The lookup is unchecked, so pixel() has to stay within 0..15.
    for (int x = 0; x < config_.width; ++x) *out++ = rgb[pixel(x, y)];
  }
}

}  // namespace trenazher::graphics::raster
