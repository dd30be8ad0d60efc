/*
 * Checks that excerpt writes control bytes as hex escapes and marks text longer than the limit
 * with three dots.
 */
#include "platform/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace trenazher::platform {
namespace {

TEST(Excerpt, EscapesControlBytesAndCutsLongText) {
  const struct {
    const char* name;
    std::string text;
    // Counted in bytes; the dots come on top, so "abcdef" at 4 gives 7 bytes.
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"PlainTextStays", "ключ Enter", 80, "ключ Enter"},
      {"ControlBytesEscaped", std::string("a\0\x1B[2J\x7F\n", 8), 80, "a\\x00\\x1B[2J\\x7F\\x0A"},
      {"CutAtTheLimit", "abcdef", 4, "abcd..."},
      {"CutBeforeAHalfCharacter", "abcя", 4, "abc..."},  // я is two bytes
      {"ExactlyTheLimitIsKept", "abcd", 4, "abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(excerpt(c.text, c.limit), c.expected) << c.name;
}

}  // namespace
}  // namespace trenazher::platform
