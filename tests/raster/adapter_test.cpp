/*
 * Drives the emulated display adapter through its text, drawing, memory and palette calls and
 * reads the outcome back as text cells, pixels, plane bytes or a rendered frame. Tests that draw
 * set a mode first, since the mode decides the grid, the pixel layout and the frame size. The
 * render tests compare the finished frame with fixed values and with colours looked up pixel by
 * pixel.
 */
#include "graphics/raster/emulated_adapter.h"

#include <gtest/gtest.h>

#include <string>

namespace trenazher::graphics::raster {
namespace {

// The characters of one text row, in a text mode.
std::string rowText(const EmulatedAdapter& adapter, int row, int columns = 80) {
  std::string text;
  // Columns count from 0 here, while rasterSetTextPosition counts from 1. Trailing spaces are cut
  // below, so a blank row reads as an empty string.
  for (int c = 0; c < columns; ++c) text += static_cast<char>(adapter.textCell(row, c).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(RasterText, WrapScrollCarriageReturnAndLineFeed) {
  struct Case {
    const char* name;
    int row, column;  // from 1
    std::string text;
    std::vector<std::pair<int, std::string>> rows;  // row from 0, its text
  };
  // Row 1, column 79 puts "ab" in the last two cells of row 0, and "cd" goes on in row 1. The wrap
  // is delayed, so text that ends in the bottom corner does not scroll, but one more character
  // does. A line feed also returns to the first column.
  const Case cases[] = {
      {"plain", 3, 5, "abc", {{2, "    abc"}}},
      {"wraps past the last column", 1, 79, "abcd", {{0, std::string(78, ' ') + "ab"}, {1, "cd"}}},
      {"the wrap waits for the next character",
       25,
       79,
       "ab",
       {{24, std::string(78, ' ') + "ab"}, {23, ""}}},
      {"scrolls at the bottom", 25, 79, "abc", {{23, std::string(78, ' ') + "ab"}, {24, "c"}}},
      {"line feed", 2, 4, "ab\ncd", {{1, "   ab"}, {2, "cd"}}},
      {"carriage return", 2, 4, "abcd\rX", {{1, "X  abcd"}}},
      {"line feed at the bottom scrolls", 25, 1, "ab\ncd", {{23, "ab"}, {24, "cd"}}},
      {"stops at a NUL byte", 1, 1, std::string("ab\0cd", 5), {{0, "ab"}}},
      {"off-grid position pulled to the edge", 30, 90, "x", {{24, std::string(79, ' ') + "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedAdapter adapter;
    ASSERT_TRUE(adapter.rasterSetMode(3));
    adapter.rasterSetTextPosition(static_cast<std::int16_t>(c.row),
                                  static_cast<std::int16_t>(c.column));
    adapter.rasterOutText(c.text);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(rowText(adapter, row), text) << "row " << row;
  }
}

TEST(RasterText, GraphicsScrollMovesPixelsUpOneCellRow) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(16));
  adapter.rasterSetColor(5);
  adapter.rasterRectangle(FillStyle::kFilled, 100, 20, 100, 20);  // a pixel in cell row 1
  adapter.rasterSetTextPosition(25, 80);
  adapter.rasterOutText("ab");  // b wraps past row 24: the screen scrolls by 14 pixel rows
  EXPECT_EQ(adapter.pixel(100, 6), 5);
  EXPECT_EQ(adapter.pixel(100, 20), 0);
  // The last cell row covers pixel rows 24 * 14 = 336 to 349. The wrapped character sits at its
  // left end, so x = 200 must show cleared background.
  for (int y = 336; y < 350; ++y) EXPECT_EQ(adapter.pixel(200, y), 0);
}

TEST(RasterRectangle, CornersIncludedAndClipped) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(16));
  adapter.rasterSetColor(20);  // above the highest index: the highest
  EXPECT_EQ(adapter.rasterGetColor(), 15);
  adapter.rasterRectangle(FillStyle::kOutline, 630, 340, 700, 400);
  EXPECT_EQ(adapter.pixel(630, 340), 15);
  EXPECT_EQ(adapter.pixel(639, 340), 15);
  EXPECT_EQ(adapter.pixel(630, 349), 15);
  EXPECT_EQ(adapter.pixel(631, 341), 0);
  adapter.rasterSetColor(3);
  adapter.rasterRectangle(FillStyle::kFilled, 13, 2, 3, 4);  // corners in either order
  int count = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) count += adapter.pixel(x, y) == 3;
  }
  EXPECT_EQ(count, 11 * 3);
}

TEST(RasterLine, EndsIncluded) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(16));
  adapter.rasterSetColor(12);
  adapter.rasterMoveTo(8, 13);
  adapter.rasterLineTo(15, 13);
  for (int x = 7; x <= 16; ++x) EXPECT_EQ(adapter.pixel(x, 13), x >= 8 && x <= 15 ? 12 : 0) << x;
}

TEST(RasterMemory, PlaneWritesReachOnlyTheSelectedPlanes) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(16));
  // Mask 4 is bit 2, so just plane 2 changes, and a bit set there alone gives colour index 4.
  // Offset 65535 lies past the 640 * 350 / 8 = 28000 bytes shown, so that write is checked through
  // plane.
  adapter.rasterSetWritePlanes(4);
  adapter.rasterWritePlaneByte(65535, 0xAB);
  adapter.rasterWritePlaneByte(0, 0x80);
  EXPECT_EQ(adapter.plane(2)[65535], 0xAB);
  EXPECT_EQ(adapter.plane(0)[65535], 0);
  EXPECT_EQ(adapter.pixel(0, 0), 4);
  EXPECT_EQ(adapter.pixel(1, 0), 0);
}

TEST(RasterMemory, InterleavedScreenOfTheFourColourMode) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(4));
  adapter.rasterWriteScreenByte(0x2000 + 80, 0b11100100);  // line 3, pixels 0..3
  EXPECT_EQ(adapter.pixel(0, 3), 3);
  EXPECT_EQ(adapter.pixel(1, 3), 2);
  EXPECT_EQ(adapter.pixel(2, 3), 1);
  EXPECT_EQ(adapter.pixel(3, 3), 0);
  adapter.rasterSelectPalette(2);
  adapter.rasterSetBackground(kStandardColors[3]);
  const auto shown = adapter.shownPalette();
  EXPECT_EQ(shown[0], kStandardColors[3]);
  EXPECT_EQ(shown[1], kStandardColors[10]);
  EXPECT_EQ(shown[3], kStandardColors[14]);
}

TEST(RasterRender, ComponentsWidenedAndPlanesCombined) {
  EmulatedAdapter adapter;
  ASSERT_TRUE(adapter.rasterSetMode(16));
  adapter.rasterRemapPalette(9, colorValue(63, 21, 1));
  adapter.rasterSetColor(9);
  adapter.rasterRectangle(FillStyle::kFilled, 3, 1, 3, 1);
  platform::Frame frame;
  adapter.render(frame);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 350);
  // Six-bit components grow to eight bits by repeating their top bits: 63 gives 0xFF, 21 gives 84
  // + 1 = 0x55 and 1 gives 4.
  EXPECT_EQ(frame.pixels[640 + 3], 0xFF5504u);
  EXPECT_EQ(frame.pixels[640 + 4], 0u);
  // A slow per-pixel reference over a busy screen.
  for (int k = 0; k < 4; ++k) {
    adapter.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
    for (std::uint32_t i = 0; i < 28000; ++i) {
      adapter.rasterWritePlaneByte(static_cast<std::uint16_t>(i),
                                   static_cast<std::uint8_t>((i * 2654435761u) >> (8 * k)));
    }
  }
  adapter.render(frame);
  const auto shown = adapter.shownPalette();
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(frame.pixels[static_cast<std::size_t>(y * 640 + x)],
                toRgb(shown[adapter.pixel(x, y)]));
    }
  }
}

TEST(RasterRender, TextModeAsSixteenPixelCells) {
  EmulatedAdapter adapter;
  platform::Frame frame;
  // Rendered before a mode is set: the adapter starts with 80 by 25 text cells, 8 pixels wide and
  // 16 high. Mode 1 below has 40 columns, hence 320.
  adapter.render(frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  ASSERT_TRUE(adapter.rasterSetMode(1));
  adapter.render(frame);
  EXPECT_EQ(frame.width, 320);
}

}  // namespace
}  // namespace trenazher::graphics::raster
