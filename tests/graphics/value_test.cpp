/*
 * Checks how script numbers are cut to 16 and 32 bit integers, and how values and calls are
 * written as trace lines.
 */
#include "graphics/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/cp866.h"
#include "graphics/trace_format.h"

namespace trenazher::graphics {
namespace {

using namespace base::literals;

// 70000 - 65536 = 4464, and 32768 wraps to -32768. NaN and infinity have no integer value and give
// 0. 1e20 is a multiple of 65536, so its low 16 bits are 0 too.
TEST(ToInt16, FractionDroppedTowardZeroAndLow16BitsKept) {
  const struct {
    double in;
    std::int16_t out;
  } cases[] = {{2.9, 2},        {-1.9, -1},        {70000, 4464},
               {-70000, -4464}, {32767, 32767},    {32768, -32768},
               {65535, -1},     {65536, 0},        {-32769, 32767},
               {1e20, 0},       {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) EXPECT_EQ(toInt16(c.in), c.out) << c.in;
}

TEST(ToInt32, CutAsSigned32Bit) {
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(toInt32(-2.7), -2);
  EXPECT_EQ(toInt32(4294967297.0), 1);
}

// Numbers get as many digits as they need. Text is turned from CP866 into UTF-8, quotes and
// backslashes are escaped, and control bytes become \x with two hex digits.
TEST(TraceFormat, Values) {
  const struct {
    Value value;
    const char* text;
  } cases[] = {
      {25, "25"},
      {-1, "-1"},
      {2.9, "2.9"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::string("Режим"_cp866), "\"Режим\""},
      {std::string("a\"b\\c"), "\"a\\\"b\\\\c\""},
      {std::string("\x19 \x7F\x0D", 4), "\"\\x19 \\x7F\\x0D\""},
      {Array{1, 2, Array{}}, "{1, 2, {}}"},
      {Value(), "none"},
      {true, "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatValue(c.value), c.text);
}

TEST(TraceFormat, CallLine) {
  const Value arguments[] = {22, 50, std::string("Текст"_cp866), 14};
  const Value zero = 0, none;
  // The first number is in hundredths: 1234 is printed as 12.34.
  EXPECT_EQ(formatCall({1234, "GSAY", arguments, zero}), "12.34 GSAY(22, 50, \"Текст\", 14) -> 0");
  EXPECT_EQ(formatCall({0, "GCLEAR", {}, none}), "0.00 GCLEAR() -> none");
}

}  // namespace
}  // namespace trenazher::graphics
