#include "base/cp866.h"

#include <gtest/gtest.h>

#include <ios>

#include "base/utf8.h"

namespace trenazher::base {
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

// The conversion of text, with its shortcuts for ASCII and two-byte characters, agrees with
// the one-character lookup for every character Unicode has, each alone and between others.
TEST(Cp866, TextConvertsAsEachCharacterDoes) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    appendUtf8(utf8, c);
    const auto code = cp866Code(c);
    const auto alone = utf8ToCp866(utf8);
    ASSERT_EQ(alone.ok(), code.has_value()) << std::hex << static_cast<unsigned>(c);
    if (!code) continue;
    ASSERT_EQ(*alone, std::string(1, static_cast<char>(*code)))
        << std::hex << static_cast<unsigned>(c);
    const auto between = utf8ToCp866("a" + utf8 + "\xD0\x96");
    ASSERT_TRUE(between.ok()) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(*between, "a" + std::string(1, static_cast<char>(*code)) + "\x86")
        << std::hex << static_cast<unsigned>(c);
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
      {"LeadWithoutContinuation", "a\xD0z", "not UTF-8 text", 1},
      {"OverlongTwoBytes", "\xC1\xBF", "not UTF-8 text", 0},
      {"SurrogateThreeBytes", "a\xED\xA0\x80", "not UTF-8 text", 1},
  };
  for (const auto& c : cases) {
    const auto converted = utf8ToCp866(c.utf8);
    EXPECT_EQ(converted ? "" : converted.error().reason, c.reason) << c.name;
    EXPECT_EQ(converted.ok() ? "" : converted.error().subject, "") << c.name;
    EXPECT_EQ(cp866ConvertibleLength(c.utf8), c.convertible) << c.name;
  }
}

}  // namespace
}  // namespace trenazher::base
