#include "platform/cp866.h"

#include <gtest/gtest.h>

namespace trenazher::platform {
namespace {

using namespace literals;

TEST(Cp866, EveryHighCodeRoundTripsThroughUtf8) {
  for (int code = 128; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const auto back = utf8ToCp866(cp866ToUtf8(byte));
    ASSERT_FALSE(back.error) << code;
    EXPECT_EQ(back.text, byte) << code;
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

TEST(Cp866, ErrorsGiveTheOffset) {
  const auto euro = utf8ToCp866("ab€");
  ASSERT_TRUE(euro.error);
  EXPECT_EQ(euro.error->offset, 2u);
  EXPECT_EQ(euro.error->character, U'€');
  const auto broken = utf8ToCp866("a\xD0");
  ASSERT_TRUE(broken.error);
  EXPECT_EQ(broken.error->character, 0u);
}

}  // namespace
}  // namespace trenazher::platform
