/*
 * Checks that ALLTRIM removes blanks from both ends of a single text argument and returns empty
 * text for arguments of another type or count.
 */
#include "graphics/trim.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp866.h"

namespace trenazher::graphics {
namespace {

using namespace base::literals;

struct TrimCase {
  const char* name;
  std::vector<Value> arguments;
  std::string result;

  friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
};

// Only the space character counts as a blank. A tab, a line end or a zero byte stops the trimming,
// and the spaces behind it stay: "  \t  7  " keeps the two between the tab and the 7. The zero
// byte cases give a length because a string built from a plain literal would end at the zero.
const TrimCase kTrimCases[] = {
    {"BlanksAround", {std::string("  слово   "_cp866)}, std::string("слово"_cp866)},
    {"NothingToTrim", {"1"}, "1"},
    {"BlanksOnly", {"    "}, ""},
    {"BlanksInsideKept", {std::string(" 12 из 40 "_cp866)}, std::string("12 из 40"_cp866)},
    {"TabAtTheStartStays", {"  \t  7  "}, "\t  7"},
    {"TabAtTheEndStays", {"  7  \t  "}, "7  \t"},
    {"LineEndStays", {"7\n "}, "7\n"},
    {"ZeroByteIsNotABlank", {std::string(" \0 ", 3)}, std::string("\0", 1)},
    {"EmptyText", {""}, ""},
    {"NumberArgument", {12}, ""},
    {"LogicalArgument", {true}, ""},
    {"TwoTexts", {" a ", " b "}, ""},
    {"NoArgument", {}, ""},
};

class AllTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(AllTrim, Result) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(ALLTRIM(Arguments(c.arguments)), Value(c.result));
}

INSTANTIATE_TEST_SUITE_P(Trim, AllTrim, ::testing::ValuesIn(kTrimCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trenazher::graphics
