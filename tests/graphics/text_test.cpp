/*
 * Checks how GSAY writes text on the emulated display, from argument checking to the pixels. The
 * row and column are cut to 16 bits and clamped to the grid, and the characters then follow from
 * there, wrapping, breaking lines and scrolling. The text colour is state kept between calls: a
 * call with a numeric colour changes it, and a call without one uses what is there. Most tests
 * therefore compare both the cells and the text colour left behind.
 */
#include "graphics/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "graphics/drawing.h"
#include "tests/graphics/module_bench.h"

namespace trenazher::graphics {
namespace {

using namespace base::literals;

TEST(Gsay, EachCharacterReplacesItsWholeCell) {
  ModuleBench bench;
  // Cells 49 to 53 of row 22 lit in colour 9 first, so that a pixel left alone shows.
  bench.call(GBAR, {8 * 49, 14 * 22, 8 * 54 - 1, 14 * 23 - 1, 9});
  // In CP866 a character is one byte and so one cell. In UTF-8 the first letter would take two.
  const std::string text("Ж1W"_cp866);
  EXPECT_EQ(bench.call(GSAY, {22, 50, text, 14}), Value(0));
  EXPECT_TRUE(cellsShow(bench.adapter, 22, 50, text, 14));
  // The text fills cells 50 to 52. The last column of cell 49 and the first of cell 53 must still
  // be 9, so neither neighbour was touched.
  EXPECT_EQ(bench.adapter.pixel(8 * 49 + 7, 14 * 22), 9);
  EXPECT_EQ(bench.adapter.pixel(8 * 53, 14 * 23 - 1), 9);
  EXPECT_EQ(bench.adapter.textRow(), 22);
  // The text position ends one cell after the last character: 50 + 3 = 53.
  EXPECT_EQ(bench.adapter.textColumn(), 53);

  // No colour is given, so the 14 left by the first call applies.
  EXPECT_EQ(bench.call(GSAY, {23, 50, "x"}), Value(0));
  EXPECT_TRUE(cellShows(bench.adapter, 23, 50, 'x', 14));
  EXPECT_EQ(bench.adapter.rasterGetTextColor(), 14);
}

struct ArgumentCase {
  const char* name;
  std::vector<Value> arguments;
  int result;
  int colourAfter;  // the text colour is 3 before each call
  bool writes;      // an "A" at row 2, column 4

  friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

// A refused call returns -1 and leaves the colour at 3. Empty text is no refusal: nothing is
// drawn, yet the colour becomes 12. A colour given as text is passed over, while a number in place
// of the text is refused.
const ArgumentCase kArgumentCases[] = {
    {"ColourGiven", {2, 4, "A", 12}, 0, 12, true},
    {"NoColour", {2, 4, "A"}, 0, 3, true},
    {"TextColourIgnored", {2, 4, "A", "12"}, 0, 3, true},
    {"FractionsDropped", {2.9, 4.9, "A", 12.7}, 0, 12, true},
    {"EmptyText", {2, 4, "", 12}, 0, 12, false},
    {"NumberAsText", {2, 4, 65, 12}, -1, 3, false},
    {"TextAsRow", {"2", 4, "A", 12}, -1, 3, false},
    {"TextAsColumn", {2, "4", "A", 12}, -1, 3, false},
    {"TwoArguments", {2, 4}, -1, 3, false},
    {"FiveArguments", {2, 4, "A", 12, 1}, -1, 3, false},
};

class GsayArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(GsayArguments, ResultColourAndWriting) {
  const ArgumentCase& c = GetParam();
  ModuleBench bench;
  bench.adapter.rasterSetTextColor(3);
  EXPECT_EQ(GSAY(bench.module, Arguments(c.arguments)), Value(c.result));
  EXPECT_EQ(bench.adapter.rasterGetTextColor(), c.colourAfter);
  if (c.writes) {
    EXPECT_TRUE(cellShows(bench.adapter, 2, 4, 'A', c.colourAfter));
  } else {
    EXPECT_EQ(litPixels(bench.adapter), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Gsay, GsayArguments, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct Cell {
  int row, column;
  char character;
};

struct PlacementCase {
  const char* name;
  double row, column;
  std::string text;
  std::vector<Cell> cells;

  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

// The cut to 16 bits comes before the clamp: 65536 + 5 becomes row 5, where clamping first would
// give row 24. Row 30 is within 16 bits and is clamped to 24.
const PlacementCase kPlacementCases[] = {
    {"PastTheGridToTheLastCell", 30, 90, "A", {{24, 79, 'A'}}},
    {"BeforeTheGridToTheFirstCell", -1, -1, "A", {{0, 0, 'A'}}},
    {"HighestInt16", 32767, 32767, "A", {{24, 79, 'A'}}},
    {"LowestInt16", -32768, -32768, "A", {{0, 0, 'A'}}},
    {"Low16Bits", 65536 + 5, 65536 + 7, "A", {{5, 7, 'A'}}},
    {"WrapsPastColumn79", 5, 78, "abcd", {{5, 78, 'a'}, {5, 79, 'b'}, {6, 0, 'c'}, {6, 1, 'd'}}},
    {"CarriageReturnAndLineFeed",
     3,
     10,
     "ab\r\ncd",
     {{3, 10, 'a'}, {3, 11, 'b'}, {4, 0, 'c'}, {4, 1, 'd'}}},
};

class GsayPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(GsayPlacement, WritesInTheCells) {
  const PlacementCase& c = GetParam();
  ModuleBench bench;
  EXPECT_EQ(bench.call(GSAY, {c.row, c.column, c.text, 13}), Value(0));
  int litInCells = 0;
  for (const Cell& cell : c.cells) {
    EXPECT_TRUE(cellShows(bench.adapter, cell.row, cell.column,
                          static_cast<std::uint8_t>(cell.character), 13));
    // A glyph is one byte per pixel line, so its set bits are the pixels it lights. The cast keeps
    // characters above 127 from becoming negative where char is signed.
    const auto glyph = raster::font8x14().glyph(static_cast<std::uint8_t>(cell.character));
    for (std::uint8_t bits : glyph) litInCells += std::popcount(bits);
  }
  // The cells above were compared one by one. An equal total then rules out a stray pixel anywhere
  // else.
  EXPECT_EQ(litPixels(bench.adapter), litInCells);  // nothing elsewhere
}

INSTANTIATE_TEST_SUITE_P(Gsay, GsayPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The x and y fill columns 78 and 79 of row 24, and z has no row left, so the screen moves up one
// row. The M goes from row 1 to row 0, xy to row 23, and z starts the emptied row 24.
TEST(Gsay, WritingPastTheBottomRowScrolls) {
  ModuleBench bench;
  bench.call(GSAY, {1, 0, "M", 10});
  EXPECT_EQ(bench.call(GSAY, {24, 78, "xyz", 13}), Value(0));
  EXPECT_TRUE(cellShows(bench.adapter, 0, 0, 'M', 10));
  EXPECT_TRUE(cellsShow(bench.adapter, 23, 78, "xy", 13));
  EXPECT_TRUE(cellShows(bench.adapter, 24, 0, 'z', 13));
  for (int column = 1; column < 80; ++column) {
    EXPECT_TRUE(cellShows(bench.adapter, 24, column, ' ', 13)) << column;
  }
  // The old place of the M must be blank, which shows that the rows moved and were not merely
  // copied.
  EXPECT_TRUE(cellShows(bench.adapter, 1, 0, ' ', 10));
}

}  // namespace
}  // namespace trenazher::graphics
