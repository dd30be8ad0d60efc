#pragma once
// Strict UTF-8, decoded in one place for every text that comes from outside: source files of a
// bank, key scripts, typed text, command lines. Anything but the shortest form of a Unicode
// scalar value is refused, so that no two byte sequences read as the same character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trenazher::base {

struct Utf8Character {
  char32_t value = 0;
  std::size_t length = 0;  // bytes
};

// The character that starts at byte `at`. Empty for a stray continuation byte, a lead byte that
// no character starts with (C0, C1, F5 to FF), an overlong form (C0 AF for '/'), a surrogate
// (U+D800 to U+DFFF), a value above U+10FFFF, or a sequence that is cut short.
constexpr std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at = 0) {
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return Utf8Character{lead, 1};
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() - at < length) return std::nullopt;
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3Fu);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF) return std::nullopt;
  if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
  return Utf8Character{value, length};
}

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);

// A character's code point as messages name it: "U+20AC".
std::string codePointName(char32_t character);

}  // namespace trenazher::base
