/*
 * Checks how the text of a numeric field becomes a number and which bytes count as blanks around
 * it. One list of stored texts goes through both readers, the one that reports a failure and the
 * one that turns it into zero. The trimming functions are then checked on chosen strings and on
 * generated ones, where a plain byte loop gives the answer to match.
 */
#include "question_table/dbf_values.h"

#include <gtest/gtest.h>

#include "base/blanks.h"

#include <optional>
#include <string_view>

namespace trenazher::question_table {
namespace {

struct NumberCase {
  const char* name;
  std::string_view stored;
  // Empty when the text is not a number, which keeps a stored zero apart from blank or unreadable
  // text.
  std::optional<double> number;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase; without it a failure would print the raw bytes of the case.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

const NumberCase kNumberCases[] = {
    {"RightAligned", "  12", 12},
    {"LeftAlignedAsShapelibWrites", "3 ", 3},
    {"LeadingTabCrLf", "\t\r\n7", 7},
    {"Negative", "  -3", -3},
    {"ExplicitPlus", "+4", 4},
    {"Decimals", " 1.50", 1.5},
    {"NoWholeDigits", ".5", 0.5},
    {"NoFractionDigits", "5.", 5},
    {"LeadingZeros", "-0012.25", -12.25},
    {"LongDigitRun", "000000000000000000000000000000000000000000000000000001", 1},
    {"AllBlanks", "   ", std::nullopt},
    {"Empty", "", std::nullopt},
    {"OverflowStars", "**", std::nullopt},
    {"SignAlone", " -", std::nullopt},
    {"PointAlone", ".", std::nullopt},
    {"SpaceInside", "1 2", std::nullopt},
    {"TrailingLetters", "12abc", std::nullopt},
    {"TrailingTab", "7\t", std::nullopt},
    {"Exponent", "1e5", std::nullopt},
    {"Hex", "0x10", std::nullopt},
    {"TwoPoints", "1.2.3", std::nullopt},
    {"SignAfterBlankAfterSign", "- 1", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"TrailingNul", std::string_view("1\0", 2), std::nullopt},
};

class DbfNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DbfNumber, ReadsOnlyWhatANumericFieldStores) {
  const NumberCase& c = GetParam();
  // Exact comparison works because the fractions in the list, such as 1.5 and -12.25, have exact
  // binary forms.
  EXPECT_EQ(readDbfNumber(c.stored), c.number);
  EXPECT_EQ(dbfNumberValue(c.stored), c.number.value_or(0.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, DbfNumber, ::testing::ValuesIn(kNumberCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DbfBlanks, LeadingBlanksIncludeTabCrLfButTrailingOnlySpaces) {
  EXPECT_EQ(base::dropLeadingBlanks(" \t\r\nA \t"), "A \t");
  EXPECT_EQ(base::dropTrailingBlanks(" A \t  "), " A \t");
  EXPECT_EQ(base::dropBlanks("\n A \t "), "A \t");
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n  "));
  EXPECT_FALSE(isBlank(std::string_view("\0", 1)));  // NUL padding is not a blank
  EXPECT_FALSE(isBlank("\xFF"));                     // nor is CP866's no-break space
  EXPECT_FALSE(isBlank("   .  "));
}

// Eight bytes at a time against one at a time: every text of up to 24 bytes of spaces, 'x' and
// bytes that differ from a space in one bit (0x00, 0x21, 0xA0).
TEST(DbfBlanks, TrailingSpacesDroppedAsByteByByte) {
  const char kBytes[] = {' ', 'x', '\0', '!', '\xA0'};
  for (std::size_t length = 0; length <= 24; ++length) {
    for (unsigned seed = 0; seed < 400; ++seed) {
      std::string text(length, ' ');
      // Seed and length alone fix the text, so the values in the failure message are enough to
      // build it again. Unsigned arithmetic wraps by definition.
      unsigned state = seed * 2654435761u + static_cast<unsigned>(length);
      for (char& c : text) {
        state = state * 1103515245 + 12345;
        // Mostly spaces, so that runs of them reach across the eight-byte words.
        c = (state >> 16) % 4 != 0 ? ' ' : kBytes[(state >> 20) % std::size(kBytes)];
      }
      std::size_t end = text.size();
      while (end > 0 && text[end - 1] == ' ') --end;
      ASSERT_EQ(base::dropTrailingBlanks(text), std::string_view(text).substr(0, end))
          << "length " << length << ", seed " << seed;
    }
  }
}

}  // namespace
}  // namespace trenazher::question_table
