/*
 * Checks the UTF-8 decoder and encoder against each other and against byte sequences at the
 * borders of what the encoding allows. A table drives the decoder through the shortest and longest
 * valid forms and through overlong, surrogate, out-of-range and cut ones. Separate tests then read
 * from an offset inside a text and decode what the encoder has appended.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace trenazher::base {
namespace {

// `length` alone tells a refusal from a success: U+0000 is a valid character with value 0, but its
// length is 1.
struct Utf8Case {
  const char* name;
  std::string_view bytes;
  char32_t value;      // 0 when refused
  std::size_t length;  // 0 when refused
};

constexpr Utf8Case kCases[] = {
    {"Ascii", "A", U'A', 1},
    {"Nul", std::string_view("\0", 1), 0, 1},
    {"TwoBytesSmallest", "\xC2\x80", 0x80, 2},
    {"CyrillicA", "\xD0\x90", 0x0410, 2},
    {"ThreeBytesSmallest", "\xE0\xA0\x80", 0x800, 3},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"FirstAfterSurrogates", "\xEE\x80\x80", 0xE000, 3},
    {"FourBytesSmallest", "\xF0\x90\x80\x80", 0x10000, 4},
    {"Largest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"OnlyTheFirstCharacter", "\xD0\x90\xD0\x91", 0x0410, 2},
    {"OverlongSlash", "\xC0\xAF", 0, 0},
    {"OverlongC1", "\xC1\xBF", 0, 0},
    {"OverlongThreeBytes", "\xE0\x80\xAF", 0, 0},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0, 0},
    {"FirstSurrogate", "\xED\xA0\x80", 0, 0},
    {"LastSurrogate", "\xED\xBF\xBF", 0, 0},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"LeadF5", "\xF5\x80\x80\x80", 0, 0},
    {"LeadFF", "\xFF", 0, 0},
    {"StrayContinuation", "\x80", 0, 0},
    {"CutTwoBytes", "\xD0", 0, 0},
    {"CutFourBytes", "\xF0\x90\x80", 0, 0},
    {"ContinuationMissing", "\xE0\xA0\x41", 0, 0},
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesTheCharacterAndItsLengthOrRefuses) {
  const Utf8Case& c = GetParam();
  const auto decoded = decodeUtf8(c.bytes);
  if (c.length == 0) {
    // The streamed part is evaluated only when the check fails, that is when `decoded` does hold a
    // character, so the dereference never meets an empty result.
    EXPECT_FALSE(decoded) << std::hex << static_cast<unsigned>(decoded->value);
    return;
  }
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->value, c.value);
  EXPECT_EQ(decoded->length, c.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Utf8Decode, ReadsFromAnOffsetAndNotPastTheEnd) {
  constexpr std::string_view text = "x\xD0\x90";
  EXPECT_EQ(decodeUtf8(text, 1)->value, 0x0410u);
  // The first two bytes are "x\xD0", so offset 1 finds a lead byte whose continuation lies outside
  // the view.
  EXPECT_FALSE(decodeUtf8(text.substr(0, 2), 1));
  // Offset 3 equals the size: nothing is left to read, which is a refusal.
  EXPECT_FALSE(decodeUtf8(text, 3));
}

TEST(Utf8Append, EncodesWhatDecodeReads) {
  // Each value sits at a border of the encoded length: U+07FF is the last of two bytes, U+0800 the
  // first of three, U+FFFF the last of three, and U+10FFFF the last of four.
  for (char32_t c :
       {U'A', char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF}, char32_t{0x10FFFF}}) {
    std::string bytes;
    appendUtf8(bytes, c);
    const auto decoded = decodeUtf8(bytes);
    ASSERT_TRUE(decoded) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(decoded->value, c);
    EXPECT_EQ(decoded->length, bytes.size());
  }
}

}  // namespace
}  // namespace trenazher::base
