#include "graphics/raster/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace trenazher::graphics::raster {
namespace {

struct FontCase {
  const char* name;
  int height;
  const Font& (*font)();
};

const FontCase kFonts[] = {
    {"8x8", 8, font8x8},
    {"8x14", 14, font8x14},
    {"8x16", 16, font8x16},
};

bool isEmpty(std::span<const std::uint8_t> glyph) {
  return std::ranges::all_of(glyph, [](std::uint8_t row) { return row == 0; });
}

// Only the null code, the space and the no-break space are blank; any other empty glyph is a
// code the import lost or put in the wrong place.
TEST(Font, OnlyTheBlankCodesHaveEmptyGlyphs) {
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.name);
    const Font& font = c.font();
    ASSERT_EQ(font.height, c.height);
    ASSERT_EQ(font.glyphs.size(), 256u * static_cast<std::size_t>(c.height));
    EXPECT_EQ(&fontForCellHeight(c.height), &font);
    for (int code = 0; code < 256; ++code) {
      bool blank = code == 0 || code == 32 || code == 255;
      EXPECT_EQ(isEmpty(font.glyph(static_cast<std::uint8_t>(code))), blank) << "code " << code;
    }
  }
  EXPECT_EQ(&fontForCellHeight(10), &font8x16());
}

struct GlyphCase {
  const char* name;
  const Font& (*font)();
  std::uint8_t code;
  std::vector<std::uint8_t> rows;
};

// Each case sits where a wrong mapping would show: a PC graphic symbol, a Cyrillic letter, a
// digit, a box-drawing piece that must meet its neighbours, a letter after the box drawing, a
// pointer stored under another character, and one of the box pieces the 8x14 font lacks.
const GlyphCase kGlyphs[] = {
    {"DownArrow8x14",
     font8x14,
     25,
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b00011000,
         0b01111110,
         0b00111100,
         0b00011000,
         0b00000000,
         0b00000000,
     }},
    {"CyrillicZhe8x14",
     font8x14,
     0x86,
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b11010110,
         0b11010110,
         0b11010110,
         0b01111100,
         0b00010000,
         0b01111100,
         0b11010110,
         0b11010110,
         0b11010110,
         0b00000000,
         0b00000000,
     }},
    {"DigitSeven8x8",
     font8x8,
     '7',
     {
         0b11111110,
         0b11000110,
         0b00001100,
         0b00011000,
         0b00110000,
         0b00110000,
         0b00110000,
         0b00000000,
     }},
    {"DoubleCornerTopLeft8x16",
     font8x16,
     0xC9,
     {
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00111111,
         0b00110000,
         0b00110111,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
         0b00110110,
     }},
    {"CyrillicYo8x16",
     font8x16,
     0xF0,
     {
         0b01101100,
         0b01101100,
         0b00000000,
         0b11111110,
         0b01100110,
         0b01100010,
         0b01101000,
         0b01111000,
         0b01101000,
         0b01100010,
         0b01100110,
         0b11111110,
         0b00000000,
         0b00000000,
         0b00000000,
         0b00000000,
     }},
    {"RightPointer8x8",
     font8x8,
     0x10,
     {
         0b10000000,
         0b11100000,
         0b11111000,
         0b11111110,
         0b11111000,
         0b11100000,
         0b10000000,
         0b00000000,
     }},
    {"DoubleVerticalSingleLeft8x14",
     font8x14,
     0xB6,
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
};

TEST(Font, GlyphsHaveTheirShapes) {
  for (const auto& c : kGlyphs) {
    SCOPED_TRACE(c.name);
    auto glyph = c.font().glyph(c.code);
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.begin(), glyph.end()), c.rows);
  }
}

}  // namespace
}  // namespace trenazher::graphics::raster
