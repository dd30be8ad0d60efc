/*
 * Runs GGETNUM on a bench with an emulated display and a scripted key queue, checking both the
 * drawn field and the returned number. A test fills bench.keys.codes before the call. During the
 * call the onWait hook sees the screen at a key wait, with the cursor's underline in place, and
 * afterwards the result, the wait count, the last key code and the final cells are compared. The
 * first group follows whole entries, the second the underline, the third which arguments are
 * accepted at all.
 */
#include "graphics/number_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "graphics/number_field.h"
#include "tests/graphics/module_bench.h"

namespace trenazher::graphics {
namespace {

namespace k = field_key;

struct EntryCase {
  const char* name;
  std::vector<Value> arguments;  // row, column, value, width, decimals [, colour]
  std::vector<int> keys;
  double result;
  int lastKeyCode;
  std::string shownAtFirstKey;  // the cursor's underline aside
  std::string shownAtEnd;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

// A number that does not fit turns to stars and is then read back as 0: 9.996 with 2 decimals
// rounds to 10.00, five characters for a width of 4, so "*.**" is shown and "0.00" is left.
// Without decimals the value is cut to 32 bits, not rounded: 2.7 gives 2, and 4294967298, which is
// 2^32 + 2, gives 2.
const EntryCase kEntryCases[] = {
    {"RoundedToTheDecimals", {3, 3, 3.14159, 5, 2, 14}, {k::kEnter}, 3.14, 13, " 3.14", " 3.14"},
    {"NegativeFillsTheField", {3, 3, -1.5, 4, 1, 14}, {k::kEnter}, -1.5, 13, "-1.5", "-1.5"},
    {"TooLongShowsStarsAndReadsAsZero", {3, 3, 123456, 3, 0, 14}, {k::kEnter}, 0, 13, "***", "  0"},
    {"TooLongKeepsThePoint", {3, 3, 1234.5, 5, 2, 14}, {k::kEnter}, 0, 13, "**.**", " 0.00"},
    {"RoundingMakesItTooLong", {3, 3, 9.996, 4, 2, 14}, {k::kEnter}, 0, 13, "*.**", "0.00"},
    {"WholeNumberCutTowardZero", {3, 3, 2.7, 1, 0, 14}, {k::kEnter}, 2, 13, "2", "2"},
    {"NegativeCutTowardZero", {3, 3, -2.7, 3, 0, 14}, {k::kEnter}, -2, 13, " -2", " -2"},
    {"WholeNumberCutTo32Bits", {3, 3, 4294967298.0, 3, 0, 14}, {k::kEnter}, 2, 13, "  2", "  2"},
    {"ZeroStartThenPointThenFraction",
     {3, 3, 0, 6, 2, 14},
     {'1', k::kPoint, '5', k::kEnter},
     1.5,
     13,
     "  0.00",
     "  1.50"},
    {"BackspaceOnTheFraction",
     {3, 3, 12.34, 5, 2, 14},
     {k::kRight, k::kRight, k::kBackspace, k::kEnter},
     12.4,
     13,
     "12.34",
     "12.40"},
    {"InsertBeforeThePoint",
     {3, 3, 12.34, 5, 2, 14},
     {k::kIns, '9', k::kEnter},
     91.34,
     13,
     "12.34",
     "91.34"},
    {"ZeroStartBlanksTheField", {3, 3, 0, 2, 0, 14}, {'7', k::kEnter}, 7, 13, " 0", " 7"},
    {"OnePlaceKeepsTheLastDigit", {17, 35, 0, 1, 0, 14}, {'2', '3', k::kUp}, 3, 5, "0", "3"},
    {"EscShowsZero", {3, 3, 12.5, 5, 1, 14}, {'7', k::kEsc}, 0, 27, " 12.5", "  0.0"},
    {"UnknownKeysIgnored", {3, 3, 5, 1, 0, 14}, {'a', 256 + '0', k::kEnter}, 5, 13, "5", "5"},
    {"NoColourTakesTheTextColour", {3, 3, 7, 1, 0}, {k::kEnter}, 7, 13, "7", "7"},
    {"TextColourIgnored", {3, 3, 7, 1, 0, "14"}, {k::kEnter}, 7, 13, "7", "7"},
};

class NumberEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NumberEntry, ShowsReturnsAndLeavesTheLastKey) {
  const EntryCase& c = GetParam();
  ModuleBench bench;
  bench.adapter.rasterSetTextColor(9);
  const int row = static_cast<int>(c.arguments[0].number());
  const int column = static_cast<int>(c.arguments[1].number());
  // A numeric sixth argument is 14 in the whole table. With five arguments, or with text as the
  // sixth, the field takes the text colour 9 set above.
  const int colour = c.arguments.size() == 6 && c.arguments[5].isNumber() ? 14 : 9;
  bench.keys.codes.assign(c.keys.begin(), c.keys.end());
  bench.keys.onWait = [&](int wait) {
    if (wait == 1) {
      // One pixel line less than the cell is compared, because the underline lies on the cell's
      // bottom line while a key is awaited.
      EXPECT_TRUE(
          cellsShow(bench.adapter, row, column, c.shownAtFirstKey, colour, bench.cellHeight() - 1));
    }
  };

  const Value result = GGETNUM(bench.module, Arguments(c.arguments));
  ASSERT_TRUE(result.isNumber());
  EXPECT_DOUBLE_EQ(result.number(), c.result);
  // One wait per key shows that the last key of the list ended the entry and that none before it
  // did.
  EXPECT_EQ(bench.keys.waits, static_cast<int>(c.keys.size()));
  EXPECT_EQ(bench.keys.lastKeyCode, c.lastKeyCode);
  EXPECT_TRUE(cellsShow(bench.adapter, row, column, c.shownAtEnd, colour));
  // The colour used stays behind as the text colour, so a later call without a colour would take
  // it up. The drawing colour is left at 0.
  EXPECT_EQ(bench.adapter.rasterGetTextColor(), colour);
  EXPECT_EQ(bench.adapter.rasterGetColor(), 0);
}

// The case name becomes part of the test name, so it must be unique within its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NumberEntry, NumberEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct CursorCase {
  const char* name;
  int modeIndex;
  int colour;
  int cursorColour;

  friend void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }
};

// In these cases the underline is 12 for the field colours 11, 14 and 15, and 15 for 7, 10, 12 and
// 13. It differs from the field's colour in each row, so pixels of the digits are not counted as
// underline.
const CursorCase kCursorCases[] = {
    {"Yellow", 4, 14, 12},     {"LightMagenta", 4, 13, 15}, {"LightCyan", 4, 11, 12},
    {"LightGreen", 4, 10, 15}, {"LightRed", 4, 12, 15},     {"White", 4, 15, 12},
    {"Mode640x480", 5, 7, 15}, {"Mode640x200", 3, 15, 12},
};

class NumberEntryCursor : public ::testing::TestWithParam<CursorCase> {};

// The field 12.34 at row 3, column 10. Right twice takes the cursor from place 0 to 1, then
// past the point to 3; from there the field is drawn again from place 1 only, so place 0 keeps
// what the erasing line left.
TEST_P(NumberEntryCursor, UnderlinesTheCursorsCellWhileWaiting) {
  const CursorCase& c = GetParam();
  ModuleBench bench(c.modeIndex);
  // Row 3 is the fourth row from the top, so its last pixel line is four cell heights less one: 55
  // with cells 14 lines high.
  const int bottom = bench.cellHeight() * 4 - 1;
  auto underlinedPixels = [&](int fromX, int toX) {
    int count = 0;
    for (int x = fromX; x <= toX; ++x) count += bench.adapter.pixel(x, bottom) == c.cursorColour;
    return count;
  };
  bench.keys.codes = {k::kRight, k::kRight, k::kEnter};
  bench.keys.onWait = [&](int wait) {
    SCOPED_TRACE("wait " + std::to_string(wait));
    // Waits count from 1. The three of them find the cursor on places 0, 1 and 3, with the cell
    // starting at x = 80, 88 and 104.
    const int place = std::vector{0, 1, 3}[static_cast<std::size_t>(wait - 1)];
    const int x = 8 * (10 + place);
    EXPECT_EQ(underlinedPixels(x, x + 7), 8);
    // The first count proves that the cursor's whole cell is underlined, this one that nothing
    // else on the line is. An underline left behind at the previous place would raise it above 8.
    EXPECT_EQ(underlinedPixels(0, 639), 8);
    if (wait == 3) {
      for (int erased = 80; erased < 88; ++erased)
        EXPECT_EQ(bench.adapter.pixel(erased, bottom), 0);
    }
  };
  const Value arguments[] = {3, 10, 12.34, 5, 2, c.colour};
  GGETNUM(bench.module, Arguments(arguments));
  EXPECT_EQ(bench.keys.waits, 3);
  // The key that ends the entry must also take the underline away.
  EXPECT_EQ(underlinedPixels(0, 639), 0);
  EXPECT_TRUE(cellsShow(bench.adapter, 3, 10, "12.34", c.colour));
  EXPECT_EQ(bench.adapter.rasterGetColor(), 0);
}

INSTANTIATE_TEST_SUITE_P(NumberEntry, NumberEntryCursor, ::testing::ValuesIn(kCursorCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct RefusalCase {
  const char* name;
  std::vector<Value> arguments;
  bool accepted;
  // Index 4 gives 80 columns and 25 rows, index 0 gives 40 columns, and -1 stands for no graphics
  // mode.
  int modeIndex = 4;

  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Column plus width may reach the number of columns but not pass it: 75 + 5 = 80 is accepted, 76 +
// 5 = 81 is not. A point takes a place of its own, so width 3 with 1 decimal leaves one place
// before it, enough for 1 but not for -1. The sign counts before the fraction is cut: -0.5 in one
// place is refused although it would be cut to 0.
const RefusalCase kRefusalCases[] = {
    {"FiveArguments", {17, 35, 0, 1, 0}, true},
    {"SixArguments", {17, 35, 0, 1, 0, 14}, true},
    {"FourArguments", {17, 35, 0, 1}, false},
    {"SevenArguments", {17, 35, 0, 1, 0, 14, 1}, false},
    {"TextValue", {17, 35, "0", 1, 0}, false},
    {"TextDecimals", {17, 35, 0, 1, "0"}, false},
    {"FieldEndsAtTheLastColumn", {0, 75, 0, 5, 0}, true},
    {"FieldPastTheLastColumn", {0, 76, 0, 5, 0}, false},
    {"ColumnFractionDropped", {0, 75.9, 0, 5, 0}, true},
    {"Row24", {24, 0, 0, 1, 0}, true},
    {"Row25", {25, 0, 0, 1, 0}, false},
    {"NegativeRow", {-1, 0, 0, 1, 0}, false},
    {"NegativeColumn", {0, -1, 0, 1, 0}, false},
    {"NegativeDecimals", {0, 0, 0, 3, -1}, false},
    {"WidthZero", {0, 0, 0, 0, 0}, false},
    {"Width80", {0, 0, 0, 80, 0}, true},
    {"NoPlaceBeforeThePoint", {0, 0, 0, 2, 1}, false},
    {"NoPlaceForTheSign", {0, 0, -1, 3, 1}, false},
    {"PositiveBesideThePoint", {0, 0, 1, 3, 1}, true},
    {"RoomForTheSign", {0, 0, -1.5, 4, 1}, true},
    {"NegativeInOnePlace", {0, 0, -1, 1, 0}, false},
    {"NegativeFractionInOnePlace", {0, 0, -0.5, 1, 0}, false},
    {"ZeroInOnePlace", {0, 0, 0, 1, 0}, true},
    {"NoGraphicsMode", {0, 0, 0, 1, 0}, false, -1},
    {"FortyColumnsFilled", {0, 35, 0, 5, 0}, true, 0},
    {"PastFortyColumns", {0, 36, 0, 5, 0}, false, 0},
};

class NumberEntryRules : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NumberEntryRules, RefusedWithoutDrawingOrReadingAKey) {
  const RefusalCase& c = GetParam();
  ModuleBench bench(c.modeIndex);
  bench.keys.codes = {k::kEnter};
  // A code that Enter does not give, so an untouched value can be told from one the call has
  // written.
  bench.keys.lastKeyCode = 99;
  const Value result = GGETNUM(bench.module, Arguments(c.arguments));
  if (c.accepted) {
    EXPECT_EQ(bench.keys.waits, 1);
    EXPECT_EQ(bench.keys.lastKeyCode, 13);
  } else {
    // A refusal returns 0, which an accepted entry can return too. That is why the waits, the key
    // code and the screen are checked as well.
    EXPECT_EQ(result, Value(0));
    EXPECT_EQ(bench.keys.waits, 0);
    EXPECT_EQ(bench.keys.lastKeyCode, 99);
    EXPECT_EQ(litPixels(bench.adapter), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(NumberEntry, NumberEntryRules, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trenazher::graphics
