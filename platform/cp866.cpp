/*
 * Converts text between CP866 and UTF-8 one character at a time. The way to CP866 halts at the
 * first character it cannot convert, and that offset serves two callers: one builds an error from
 * it, the other returns it as a length.
 */
#include "platform/cp866.h"

#include <array>

namespace trenazher::platform {

std::string cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) {
    auto code = static_cast<std::uint8_t>(ch);
    appendUtf8(out, code < 128 ? char32_t{code} : cp866HighCharacter(code));
  }
  return out;
}

namespace {

// Converts up to the first character without a CP866 form; `stop` is where that one starts.
std::string convertible(std::string_view utf8, std::size_t& stop) {
  std::string text;
  text.reserve(utf8.size());
  stop = 0;
  while (stop < utf8.size()) {
    const auto decoded = decodeUtf8(utf8, stop);
    if (!decoded) break;
    const auto code = cp866Code(decoded->value);
    if (!code) break;
    // Moved only after both steps succeed, so that a break leaves it at the start of the failed
    // character.
    stop += decoded->length;
    text += static_cast<char>(*code);
  }
  return text;
}

}  // namespace

Result<std::string> utf8ToCp866(std::string_view utf8) {
  std::size_t stop = 0;
  std::string text = convertible(utf8, stop);
  if (stop == utf8.size()) return text;
  // Decoding again at the stop tells the two failures apart: malformed bytes fail here too, while
  // a character without a code decodes and can be named.
  const auto decoded = decodeUtf8(utf8, stop);
  if (!decoded) return failure("", "not UTF-8 text");
  return failure("", noCp866Form(decoded->value));
}

std::string noCp866Form(char32_t character) {
  std::string shown;
  appendUtf8(shown, character);
  return "'" + shown + "' (" + codePointName(character) + ") has no CP866 form";
}

std::size_t cp866ConvertibleLength(std::string_view utf8) {
  std::size_t stop = 0;
  convertible(utf8, stop);
  return stop;
}

}  // namespace trenazher::platform
