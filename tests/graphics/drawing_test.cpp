/*
 * Checks the filled bar and the outline rectangle by calling them on a module over an emulated
 * adapter and reading the pixels back. A table of argument lists covers which calls draw, how many
 * pixels they light and which drawing colour they leave behind. The other tests compare exact
 * pixel patterns, clipping at the screen's edge, the colour carried from one call to the next, and
 * the bounds check against the module's own state. Each test builds its own bench, so no pixels or
 * colour pass between tests.
 */
#include "graphics/drawing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/graphics/module_bench.h"

namespace trenazher::graphics {
namespace {

using Function = Value (*)(GraphicsModule&, const Arguments&);

// One call and its effect. `litPixels` of 0 means the call drew nothing; `colourAfter` then shows
// whether it was refused before or after its colour argument took effect.
struct RectangleCase {
  const char* name;
  Function function;
  std::vector<Value> arguments;
  int litPixels;    // all in `colourAfter`
  int colourAfter;  // the drawing colour is 3 before each call

  friend void PrintTo(const RectangleCase& c, std::ostream* os) { *os << c.name; }
};

// Both corners are drawn: 10 to 20 is 11 pixels, so a bar lights 11 * 11 = 121 and an outline 4 *
// 11 - 4 = 40. A wrong argument count or a corner that is not a number leaves colour 3, while a
// corner out of range is refused only after the colour is set. A coordinate may equal the screen's
// size, 640 or 350, though the last pixel is 639 or 349. In the clipped case, row 300 shows 40
// pixels and column 600 another 50, one of them shared: 40 + 49.
const RectangleCase kRectangleCases[] = {
    {"BarInCurrentColour", GBAR, {10, 10, 20, 20}, 121, 3},
    {"OutlineInCurrentColour", GRECTANGLE, {10, 10, 20, 20}, 40, 3},
    {"FifthArgumentIsTheColour", GBAR, {10, 10, 20, 20, 5}, 121, 5},
    {"FractionsDropped", GBAR, {10.9, 10.9, 20.9, 20.9, 5.9}, 121, 5},
    {"Low16BitsOfACorner", GBAR, {65536 + 10, 10, 20, 20}, 121, 3},
    {"TextColourIgnored", GRECTANGLE, {10, 10, 20, 20, "5"}, 40, 3},
    {"TextCornerRefusedBeforeTheColour", GBAR, {10, "10", 20, 20, 5}, 0, 3},
    {"NoValueCornerRefused", GRECTANGLE, {10, 10, NoValue{}, 20, 5}, 0, 3},
    {"ThreeArgumentsRefused", GBAR, {10, 10, 20}, 0, 3},
    {"SixArgumentsChangeNoColour", GBAR, {10, 10, 20, 20, 5, 6}, 0, 3},
    {"NegativeXRefusedColourKept", GRECTANGLE, {-1, 0, 10, 10, 2}, 0, 2},
    {"NegativeYOfSecondCornerRefused", GBAR, {0, 0, 10, -1, 2}, 0, 2},
    {"WholeScreenOnePastTheLastPixel", GBAR, {0, 0, 640, 350, 1}, 640 * 350, 1},
    {"XTwoPastRefused", GBAR, {0, 0, 641, 10, 1}, 0, 1},
    {"YTwoPastRefused", GBAR, {0, 0, 10, 351, 1}, 0, 1},
    // Rows 300 and 350 and columns 600 and 640, of which the screen shows row 300 and column 600.
    {"FirstCornerOnePastIsClipped", GRECTANGLE, {640, 350, 600, 300, 4}, 40 + 49, 4},
};

class RectangleRules : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleRules, DrawsAndLeavesTheColour) {
  const RectangleCase& c = GetParam();
  ModuleBench bench;
  // Colour 3 differs from the colours passed in the table, so a call that leaves the colour alone
  // can be told from one that sets it.
  bench.adapter.rasterSetColor(3);
  const Value result = c.function(bench.module, Arguments(c.arguments));
  EXPECT_TRUE(result.isNone());
  EXPECT_EQ(litPixels(bench.adapter), c.litPixels);
  if (c.litPixels > 0) {
    // Equal counts mean that no pixel was lit in another colour.
    EXPECT_EQ(pixelsInColour(bench.adapter, c.colourAfter), c.litPixels);
  }
  EXPECT_EQ(bench.adapter.rasterGetColor(), c.colourAfter);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RectangleRules, ::testing::ValuesIn(kRectangleCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The square from (8, 8) to (22, 22): one pixel of margin around the corners (10, 10), (20, 20).
std::vector<std::string> around(const raster::EmulatedAdapter& adapter) {
  std::vector<std::string> rows;
  for (int y = 8; y <= 22; ++y) {
    std::string row;
    // One hexadecimal digit per pixel, so colour 14 reads as E in the expected rows.
    for (int x = 8; x <= 22; ++x) row += "0123456789ABCDEF"[adapter.pixel(x, y)];
    rows.push_back(row);
  }
  return rows;
}

TEST(Rectangles, BarFillsCornersAndEdges) {
  ModuleBench bench;
  bench.call(GBAR, {10, 10, 20, 20, 6});
  const std::vector<std::string> expected = {
      "000000000000000",  //
      "000000000000000",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "006666666666600",  //
      "000000000000000",  //
      "000000000000000",  //
  };
  EXPECT_EQ(around(bench.adapter), expected);
}

TEST(Rectangles, OutlineIsOnePixelWide) {
  ModuleBench bench;
  // Fills the whole 15 by 15 square that `around` reads. The 9s left inside the outline then show
  // that its interior is not painted, which a black background could not tell from filling with 0.
  bench.call(GBAR, {8, 8, 22, 22, 9});
  bench.call(GRECTANGLE, {10, 10, 20, 20, 14});
  const std::vector<std::string> expected = {
      "999999999999999",  //
      "999999999999999",  //
      "99EEEEEEEEEEE99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99E999999999E99",  //
      "99EEEEEEEEEEE99",  //
      "999999999999999",  //
      "999999999999999",  //
  };
  EXPECT_EQ(around(bench.adapter), expected);
}

// Corners one past the screen: the top and left edges stay, the others fall off the screen. The
// bottom right of the screen, x 630..639 and y 340..349, one bit per pixel.
TEST(Rectangles, OutlineOnePastTheCornerKeepsItsVisibleEdges) {
  ModuleBench bench;
  // The first corner is the lower right one, so this also covers corners given in reverse order.
  // Of the edges, row 342 and column 633 are on the screen; row 350 and column 640 are not.
  bench.call(GRECTANGLE, {640, 350, 633, 342, 4});
  const std::uint16_t expected[] = {
      0b0000000000,  //
      0b0000000000,  //
      0b0001111111,  //
      0b0001000000,  //
      0b0001000000,  //
      0b0001000000,  //
      0b0001000000,  //
      0b0001000000,  //
      0b0001000000,  //
      0b0001000000,  //
  };
  for (int y = 340; y < 350; ++y) {
    std::uint16_t row = 0;
    // The leftmost pixel is shifted in first and ends as the highest of the ten bits, so the
    // binary literals read like the screen from left to right.
    for (int x = 630; x < 640; ++x)
      row = static_cast<std::uint16_t>(row << 1 | (bench.adapter.pixel(x, y) == 4));
    EXPECT_EQ(row, expected[y - 340]) << "row " << y;
  }
  // Row 342 shows x 633 to 639, 7 pixels; column 633 adds rows 343 to 349, another 7.
  EXPECT_EQ(litPixels(bench.adapter), 7 + 7) << "nothing drawn outside the window";
}

// A colour set by one call, even a refused one, is the colour of the next call that gives none.
TEST(Rectangles, ColourCarriesToTheNextCall) {
  ModuleBench bench;
  // The negative x stops the drawing, but colour 2 is already set and the bar below uses it.
  bench.call(GRECTANGLE, {-1, 0, 10, 10, 2});
  bench.call(GBAR, {10, 10, 20, 20});
  EXPECT_EQ(bench.adapter.pixel(15, 15), 2);
  // Colour 0 is a colour like the others: it paints over the middle of the bar, and the outline
  // that follows, given no colour, draws in it too.
  bench.call(GBAR, {12, 12, 18, 18, 0});
  bench.call(GRECTANGLE, {0, 0, 5, 5});
  EXPECT_EQ(bench.adapter.pixel(15, 15), 0);
  EXPECT_EQ(bench.adapter.pixel(0, 0), 0);
  EXPECT_EQ(bench.adapter.rasterGetColor(), 0);
}

// The check reads GraphicsState, not the adapter: before a mode is entered the size there is 0 x 0.
TEST(Rectangles, ZeroSizedStateAcceptsOnlyTheOrigin) {
  ModuleBench bench;
  // Only the module's state is reset. The adapter stays in its 640 x 350 mode, so its pixels can
  // still be counted.
  bench.module.state() = GraphicsState{};
  // A coordinate may equal the size but not exceed it. With a size of 0 the 1 is refused, as x
  // here and as y in the next call, and only the corners (0, 0) pass, which light a single pixel.
  bench.call(GBAR, {0, 0, 1, 0, 7});
  bench.call(GBAR, {0, 1, 0, 0, 7});
  EXPECT_EQ(litPixels(bench.adapter), 0);
  bench.call(GBAR, {0, 0, 0, 0, 7});
  EXPECT_EQ(litPixels(bench.adapter), 1);
  EXPECT_EQ(bench.adapter.pixel(0, 0), 7);
}

}  // namespace
}  // namespace trenazher::graphics
