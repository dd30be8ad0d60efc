#include "tools/call/call_parser.h"

#include <gtest/gtest.h>

namespace trenazher::tools {
namespace {

using graphics::Array;
using graphics::Value;

TEST(CallParser, Literals) {
  auto parsed =
      parseCall(R"( gsay ( 22, -1.5, "Текст \"x\" \\ \x0D", {1, {}, none}, true, false ) )");
  ASSERT_TRUE(parsed) << parsed.error().message();
  const auto& call = *parsed;
  EXPECT_EQ(call.name, "GSAY");
  const std::vector<Value> expected = {
      22,   -1.5, std::string("\x92\xA5\xAA\xE1\xE2 \"x\" \\ \x0D"), Array{1, Array{}, Value()},
      true, false};
  EXPECT_EQ(call.arguments, expected);
}

// A \x byte goes in as it is, beside typed characters, whatever their CP866 codes are.
TEST(CallParser, EscapedBytesKeepTheirPlace) {
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {{R"(F("☺\x41"))",
                "\x01"
                "A"},
               {R"(F("\x01☺"))", "\x01\x01"},
               {R"(F("\xFFЯ\x00"))", std::string("\xFF\x9F\x00", 3)}};
  for (const auto& c : cases) {
    auto parsed = parseCall(c.text);
    ASSERT_TRUE(parsed) << parsed.error().message();
    EXPECT_EQ(parsed->arguments, std::vector<Value>{c.expected}) << c.text;
  }
}

TEST(CallParser, Errors) {
  const struct {
    const char* text;
    const char* error;
    const char* shown = nullptr;  // how the message quotes the call; nullptr: as it is
  } cases[] = {
      {"GSAY(1,", "expected a value"},
      {"GSAY 1", "expected '('"},
      {"(1)", "expected a function name"},
      {"GSAY(1 2)", "expected ',' or ')'"},
      {"GSAY(\"abc)", "unterminated text"},
      {"GSAY(\"€\")", "text has a character with no CP866 form"},
      // Not UTF-8: overlong forms of '/' and '"', a surrogate, a value above U+10FFFF; the
      // message quotes their bytes escaped.
      {"GSAY(\"\xC0\xAF\")", "text has a character with no CP866 form", R"(GSAY("\xC0\xAF"))"},
      {"GSAY(\"\xC0\xA2\")", "text has a character with no CP866 form", R"(GSAY("\xC0\xA2"))"},
      {"GSAY(\"\xE0\x80\xAF\")", "text has a character with no CP866 form",
       R"(GSAY("\xE0\x80\xAF"))"},
      {"GSAY(\"\xED\xA0\x80\")", "text has a character with no CP866 form",
       R"(GSAY("\xED\xA0\x80"))"},
      {"GSAY(\"\xF4\x90\x80\x80\")", "text has a character with no CP866 form",
       R"(GSAY("\xF4\x90\x80\x80"))"},
      {"GSAY({1, 2)", "expected ',' or '}'"},
      {"GSAY(1) x", "unexpected text after ')'"},
      {"GSAY(1e)", "expected a number"}};
  for (const auto& c : cases) {
    auto parsed = parseCall(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().message(), std::string(c.shown ? c.shown : c.text) + ": " + c.error);
  }
}

// Nesting is read by recursion: 64 levels are arrays, one more is refused with a message, and
// a million opening braces end the same way instead of running out of stack.
TEST(CallParser, NestingIsBounded) {
  const auto nested = [](std::size_t depth) {
    return "GBAR(" + std::string(depth, '{') + std::string(depth, '}') + ")";
  };
  EXPECT_TRUE(parseCall(nested(64)));
  for (const std::string& text : {nested(65), "GBAR(" + std::string(1'000'000, '{')}) {
    const auto parsed = parseCall(text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().reason, "arrays nested deeper than 64");
    EXPECT_EQ(parsed.error().subject, text.substr(0, 80) + "...");  // the call, cut short
  }
}

}  // namespace
}  // namespace trenazher::tools
