#pragma once
// Bitmap fonts of code page 866, 8 pixels wide: one byte per pixel row, bit 7 leftmost.

#include <cstdint>
#include <span>

namespace trenazher::graphics::raster {

struct Font {
  int height = 0;
  std::span<const std::uint8_t> glyphs;  // 256 * height bytes, code 0 first

  std::span<const std::uint8_t> glyph(std::uint8_t code) const {
    return glyphs.subspan(static_cast<std::size_t>(code) * static_cast<std::size_t>(height),
                          static_cast<std::size_t>(height));
  }
};

const Font& font8x8();
const Font& font8x14();
const Font& font8x16();
// The font of a character cell 8, 14 or 16 pixels high (16 for any other height).
const Font& fontForCellHeight(int height);

}  // namespace trenazher::graphics::raster
