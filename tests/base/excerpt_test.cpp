/*
 * Tables of inputs and expected results pin down how two functions make text fit to show on a
 * terminal, one taking UTF-8 and the other CP866. Both write control codes as visible escapes and
 * end a shortened text with three dots, but they measure the limit differently.
 */
#include "base/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace trenazher::base {
namespace {

TEST(Excerpt, EscapesControlBytesAndCutsLongText) {
  const struct {
    const char* name;
    // A row holding a zero byte gives its length, 8, since a plain literal would end at that byte
    // and leave just "a".
    std::string text;
    // Counted in bytes, the dots coming on top: "abcя" has 5, and a cut at 4 would split the last
    // letter, so 3 are kept.
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"PlainTextStays", "ключ Enter", 80, "ключ Enter"},
      {"ControlBytesEscaped", std::string("a\0\x1B[2J\x7F\n", 8), 80, "a\\x00\\x1B[2J\\x7F\\x0A"},
      {"CutAtTheLimit", "abcdef", 4, "abcd..."},
      {"CutBeforeAHalfCharacter", "abcя", 4, "abc..."},  // я is two bytes
      {"ExactlyTheLimitIsKept", "abcd", 4, "abcd"},
      // U+009B is a terminal's CSI as much as ESC [ is.
      {"C1ControlsEscaped", "a\u009B2Jb\u0085", 80, "a\\xC2\\x9B2Jb\\xC2\\x85"},
      {"DirectionOverrideEscaped", "'\u202E' has", 80, "'\\xE2\\x80\\xAE' has"},
      {"DirectionEmbeddingsAndIsolatesEscaped", "\u202A\u202D\u2066\u2069", 80,
       "\\xE2\\x80\\xAA\\xE2\\x80\\xAD\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},
      {"DirectionMarksEscaped", "a\u200Eb\u200Fc\u061Cd", 80,
       "a\\xE2\\x80\\x8Eb\\xE2\\x80\\x8Fc\\xD8\\x9Cd"},
      {"NeighboursOfTheControlsStay", "\u2029\u202F\u2065\u206A\u200D", 80,
       "\u2029\u202F\u2065\u206A\u200D"},
      {"NoUtf8Escaped", "\xC0\xAF \xED\xA0\x80 \xFF", 80, "\\xC0\\xAF \\xED\\xA0\\x80 \\xFF"},
      {"CutUtf8AtTheEndEscaped", "ab\xD0", 80, "ab\\xD0"},
  };
  // EXPECT rather than ASSERT, so a failing row is named and the later rows still run.
  for (const auto& c : cases) EXPECT_EQ(excerpt(c.text, c.limit), c.expected) << c.name;
}

// A table's CP866 text: its letters and the PC's symbols in UTF-8, the codes that are controls
// on a terminal escaped.
TEST(Excerpt, ShowsCp866TextInUtf8WithControlsEscaped) {
  const struct {
    const char* name;
    std::string cp866;
    // Counted in characters: "АБ" takes four bytes in UTF-8 yet fits a limit of 2.
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"LettersAndBoxDrawing", "\x8F\xE0\xA8 \xCD", 80, "При ═"},
      {"ControlsAndDelEscaped", std::string("\x1B[31m\x00\x7F\x0D", 8), 80,
       "\\x1B[31m\\x00\\x7F\\x0D"},
      {"CutAfterTheLimitInCharacters", "\x80\x81\x82\x83", 2, "АБ..."},
      {"ExactlyTheLimitIsKept", "\x80\x81", 2, "АБ"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp866Excerpt(c.cp866, c.limit), c.expected) << c.name;
}

}  // namespace
}  // namespace trenazher::base
