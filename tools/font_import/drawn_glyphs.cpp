#include "tools/font_import/drawn_glyphs.h"

#include <array>

namespace trenazher::font_import {
namespace {

// The 8x14 VGA console fonts have no glyphs for eight of the box-drawing characters that mix
// single and double lines. These follow the lines of the font's own box drawing: a single
// vertical line in columns 3-4, a double one in columns 2-3 and 5-6, a single horizontal stroke
// on row 7, a double one on rows 5 and 7, joined the way its ╙, ╟, ╡ and ╨ are.
struct Drawn14 {
  char32_t character;
  std::array<std::uint8_t, 14> rows;
};

constexpr std::array<Drawn14, 8> kDrawn14 = {{
    {U'╓',
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00111111,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
    {U'╕',
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b11111000,
         0b00011000,
         0b11111000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
     }},
    {U'╖',
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b11111110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
    {U'╜',
     {
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b11111110,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
     }},
    {U'╢',
     {
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b11110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
    {U'╤',
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b11111111,
         0b00000000,
         0b11111111,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
     }},
    {U'╥',
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b11111111,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
    {U'╫',
     {
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b11111111,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
}};

}  // namespace

std::optional<std::span<const std::uint8_t>> drawnGlyph(int height, char32_t character) {
  if (height != 14) return std::nullopt;
  for (const auto& drawn : kDrawn14) {
    if (drawn.character == character) return std::span<const std::uint8_t>(drawn.rows);
  }
  return std::nullopt;
}

}  // namespace trenazher::font_import
