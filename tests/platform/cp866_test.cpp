#include "platform/cp866.h"

#include <gtest/gtest.h>

namespace trenazher::platform {
namespace {

using namespace literals;

TEST(Cp866, EveryHighCodeRoundTripsThroughUtf8) {
  for (int code = 128; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const auto back = utf8ToCp866(cp866ToUtf8(byte));
    ASSERT_TRUE(back.ok()) << code;
    EXPECT_EQ(*back, byte) << code;
  }
}

TEST(Cp866, GraphicSymbolsOfTheLowCodes) {
  EXPECT_EQ(cp866Glyph(25), U'↓');
  EXPECT_EQ(cp866Glyph(16), U'►');
  EXPECT_EQ(cp866Glyph(127), U'⌂');
  EXPECT_EQ(cp866Code(U'↓'), 25);
}

TEST(Cp866, LiteralsConvertedAtCompileTime) {
  constexpr std::string_view text = "Ёж ё Я"_cp866;
  EXPECT_EQ(text, std::string_view("\xF0\xA6\x20\xF1\x20\x9F"));
}

// What stops a conversion, and how far the text before it goes: the offset is where the
// stopping character starts, so a reader can deliver the text before it.
TEST(Cp866, ErrorsSayWhatStoppedAndWhere) {
  const struct {
    const char* name;
    std::string utf8;
    std::string reason;  // empty: converts
    std::size_t convertible;
  } cases[] = {
      {"AllConvert", "ab Ёж", "", 7},
      {"NoCp866Form", "ab€c", "'€' (U+20AC) has no CP866 form", 2},
      {"AstralCharacter", "Я\U0001F600", "'\U0001F600' (U+1F600) has no CP866 form", 2},
      {"CutSequence", "a\xD0", "not UTF-8 text", 1},
      {"Overlong", "ab\xC0\xAF", "not UTF-8 text", 2},
      {"StopsAtTheFirst", "€\xD0", "'€' (U+20AC) has no CP866 form", 0},
  };
  for (const auto& c : cases) {
    const auto converted = utf8ToCp866(c.utf8);
    EXPECT_EQ(converted ? "" : converted.error().reason, c.reason) << c.name;
    EXPECT_EQ(converted.ok() ? "" : converted.error().subject, "") << c.name;
    EXPECT_EQ(cp866ConvertibleLength(c.utf8), c.convertible) << c.name;
  }
}

}  // namespace
}  // namespace trenazher::platform
