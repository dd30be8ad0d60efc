/*
 * Checks the editing rules of a number field with no screen or key queue: editNumberBuffer takes a
 * field and one key and returns the next field, the place to redraw from and, for a key that ends
 * the entry, its code. The state passes through the arguments and the result, so a case needs only
 * a field before and a field after. The second table checks readNumberField, which turns a buffer,
 * blanks and half-typed signs included, into a number.
 */
#include "graphics/number_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace trenazher::graphics {
namespace {

namespace k = field_key;

// Insert mode and the zero start are off unless given. The cursor is a place counted from 0 at the
// left, with the point counted as a place.
NumberField field(const char* buffer, int decimals, int cursor, bool insert = false,
                  bool zeroStart = false) {
  return NumberField{buffer, decimals, cursor, insert, zeroStart};
}
constexpr bool kInsert = true;
constexpr bool kZeroStart = true;

struct EditCase {
  const char* name;
  NumberField before;
  // Codes from 256 up are not characters. 256 + '0' must be ignored, so a key may not be cut to
  // its low byte before it is tested as a digit.
  int key;
  // With a zero start the first typed character blanks all but the point: "  0.00" and '1' give "1
  // .  " with the flag cleared, while an arrow key leaves the flag set. In insert mode the last
  // place of the edited part falls out: '9' typed at place 0 of "12.34" gives "91.34".
  NumberField after;
  // In most cases this is two places before the new cursor, but not below 0: cursor 4 gives 2,
  // cursor 3 gives 1. After the point key, or after a character typed on a zero start, the whole
  // field is drawn again from 0.
  int redrawStart = 0;                 // compared while the entry goes on
  // Enter gives 13, Esc 27, Up 5 and Down 24. The buffer and cursor stay as they were for these
  // keys.
  std::optional<int> endKeyCode = {};  // set for the keys that end the entry

  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

// Fields of width 5 with 2 decimals ("12.34", point on place 2), width 6 with 2 ("123.45",
// point on 3), width 5 with 3 ("1.234", point on 1), and without decimals.
const EditCase kEditCases[] = {
    {"EnterEnds", field("12.34", 2, 3), k::kEnter, field("12.34", 2, 3), 0, 13},
    {"UpEndsLikeEnter", field("12.34", 2, 0), k::kUp, field("12.34", 2, 0), 0, 5},
    {"DownEndsLikeEnter", field("12.34", 2, 0), k::kDown, field("12.34", 2, 0), 0, 24},
    {"EscEnds", field("12.34", 2, 0), k::kEsc, field("12.34", 2, 0), 0, 27},

    {"HomeFromTheFraction", field("12.34", 2, 4), k::kHome, field("12.34", 2, 0), 0},
    {"EndToTheLastPlace", field("12.34", 2, 0), k::kEnd, field("12.34", 2, 4), 2},
    {"LeftSkipsThePoint", field("12.34", 2, 3), k::kLeft, field("12.34", 2, 1), 0},
    {"LeftStopsAtPlaceZero", field("12.34", 2, 0), k::kLeft, field("12.34", 2, 0), 0},
    {"RightSkipsThePoint", field("12.34", 2, 1), k::kRight, field("12.34", 2, 3), 1},
    {"RightStopsAtTheLastPlace", field("12.34", 2, 4), k::kRight, field("12.34", 2, 4), 2},
    {"LeftWithoutDecimals", field("1234", 0, 2), k::kLeft, field("1234", 0, 1), 0},
    {"RightWithoutDecimals", field("1234", 0, 2), k::kRight, field("1234", 0, 3), 1},
    {"InsSwitchesInsertOn", field("12.34", 2, 0), k::kIns, field("12.34", 2, 0, kInsert), 0},
    {"InsSwitchesInsertOff", field("12.34", 2, 0, kInsert), k::kIns, field("12.34", 2, 0), 0},

    {"BackspaceInTheIntegerPart", field("123.45", 2, 2), k::kBackspace, field("13 .45", 2, 1)},
    {"BackspaceAtPlaceZero", field("12.34", 2, 0), k::kBackspace, field("12.34", 2, 0)},
    {"BackspaceOnTheFirstFractionPlace", field("12.34", 2, 3), k::kBackspace, field("12.4 ", 2, 1)},
    {"BackspaceFurtherInTheFraction", field("1.234", 3, 3), k::kBackspace, field("1.34 ", 3, 2)},
    {"BackspaceWithoutDecimals", field("1234", 0, 2), k::kBackspace, field("134 ", 0, 1)},
    {"BackspaceAtPlaceZeroWithoutDecimals", field("1234", 0, 0), k::kBackspace,
     field("1234", 0, 0)},

    {"DelInTheIntegerPart", field("123.45", 2, 0), k::kDel, field("23 .45", 2, 0)},
    {"DelBeforeThePoint", field("123.45", 2, 2), k::kDel, field("12 .45", 2, 2)},
    {"DelInTheFraction", field("1.234", 3, 2), k::kDel, field("1.34 ", 3, 2)},
    {"DelOnTheLastPlace", field("1.234", 3, 4), k::kDel, field("1.23 ", 3, 4), 2},
    {"DelWithoutDecimals", field("1234", 0, 1), k::kDel, field("134 ", 0, 1)},
    {"DelOnTheLastPlaceWithoutDecimals", field("1234", 0, 3), k::kDel, field("123 ", 0, 3), 1},

    {"PointTidiesTheIntegerPart", field("1  .  ", 2, 1), k::kPoint, field("  1.  ", 2, 4), 0},
    {"PointKeepsTheSignAndTheTypedFraction", field("-5 .25", 2, 1), k::kPoint,
     field(" -5.25", 2, 4), 0},
    {"PointTidiesWhatItCanRead", field("+ 7.50", 2, 0), k::kPoint, field("  0.50", 2, 4), 0},
    {"PointLeavesDigitsAfterPlaceZero", field("+12.34", 2, 0), k::kPoint, field("+12.34", 2, 4), 0},
    {"PointIgnoredWithoutDecimals", field("12  ", 0, 3), k::kPoint, field("12  ", 0, 3), 0},

    {"TypeReplaces", field("12.34", 2, 0), '7', field("72.34", 2, 1), 0},
    {"TypeBeforeThePointSkipsIt", field("12.34", 2, 1), '5', field("15.34", 2, 3), 1},
    {"TypeOnTheLastPlaceStays", field("12.34", 2, 4), '9', field("12.39", 2, 4), 2},
    {"TypeASignWithoutDecimals", field("123", 0, 2), '-', field("12-", 0, 2), 0},
    {"TypeTheDigitZero", field("12.34", 2, 0), '0', field("02.34", 2, 1), 0},
    {"InsertLosesThePlaceBeforeThePoint", field("12.34", 2, 0, kInsert), '9',
     field("91.34", 2, 1, kInsert), 0},
    {"InsertInTheFractionLosesTheLastPlace", field("1.234", 3, 2, kInsert), '9',
     field("1.923", 3, 3, kInsert), 1},
    {"InsertWithoutDecimals", field("123 ", 0, 1, kInsert), '+', field("1+23", 0, 2, kInsert), 0},
    {"ZeroStartBlanksTheField", field("  0.00", 2, 0, false, kZeroStart), '1',
     field("1  .  ", 2, 1), 0},
    {"ZeroStartRedrawsFromPlaceZero", field("  0.00", 2, 4, false, kZeroStart), '5',
     field("   .5 ", 2, 5), 0},
    {"ZeroStartWithoutDecimals", field("  0", 0, 0, false, kZeroStart), '4', field("4  ", 0, 1), 0},
    {"ZeroStartOutlastsOtherKeys", field("  0.00", 2, 0, false, kZeroStart), k::kRight,
     field("  0.00", 2, 1, false, kZeroStart), 0},

    {"LetterIgnored", field("12.34", 2, 4), 'a', field("12.34", 2, 4), 2},
    {"AltBIgnoredThoughItsScanCodeIsADigitsCode", field("12.34", 2, 0), 256 + '0',
     field("12.34", 2, 0), 0},
};

class EditNumberBuffer : public ::testing::TestWithParam<EditCase> {};

// The buffer, cursor and flags are compared for the ending keys too, so a key that ends the entry
// may not edit on its way out.
TEST_P(EditNumberBuffer, OneKey) {
  const EditCase& c = GetParam();
  const FieldStep step = editNumberBuffer(c.before, c.key);
  EXPECT_EQ(step.field.buffer, c.after.buffer);
  EXPECT_EQ(step.field.cursor, c.after.cursor);
  EXPECT_EQ(step.field.insert, c.after.insert);
  EXPECT_EQ(step.field.zeroStart, c.after.zeroStart);
  // No key changes the number of decimals, so the field before the key is the reference here.
  EXPECT_EQ(step.field.decimals, c.before.decimals);
  // Once the entry has ended nothing more is redrawn from the step, so only the code counts.
  if (c.endKeyCode) {
    EXPECT_EQ(step.endKeyCode, c.endKeyCode);
  } else {
    EXPECT_EQ(step.endKeyCode, std::nullopt);
    EXPECT_EQ(step.redrawStart, c.redrawStart);
  }
}

INSTANTIATE_TEST_SUITE_P(NumberField, EditNumberBuffer, ::testing::ValuesIn(kEditCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct ReadCase {
  const char* name;
  const char* buffer;
  double number;

  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// Reading skips leading blanks, takes a sign, digits and a fraction, and stops at the first
// character that does not fit: "12-3" gives 12 and "1 2" gives 1. A blank right after the sign
// leaves no digits, so "- 5" gives 0. Stars give 0 as well, which is how a number too long for its
// field ends up as zero.
const ReadCase kReadCases[] = {
    {"LeadingAndTrailingBlanks", "  1.5 ", 1.5},
    {"NegativeWithFraction", " -5.25", -5.25},
    {"PlusSign", "+7", 7},
    {"StopsAtASecondSign", "12-3", 12},
    {"StopsAtABlankInside", "1 2", 1},
    {"SignWithoutDigits", "- 5", 0},
    {"FractionOnly", "  .5", 0.5},
    {"PointWithoutFraction", "5. ", 5},
    {"Stars", "**.**", 0},
    {"BlanksOnly", "   ", 0},
    {"PointOnly", "  .  ", 0},
};

class ReadNumberField : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberField, Number) {
  // Compares within four units in the last place, so the parser need not produce the very same
  // bits as the literal.
  EXPECT_DOUBLE_EQ(readNumberField(GetParam().buffer), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(NumberField, ReadNumberField, ::testing::ValuesIn(kReadCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trenazher::graphics
