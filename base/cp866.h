#pragma once
// Code page 866, the character set of every text of the program and its question banks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/utf8.h"

namespace trenazher::base {

namespace cp866_detail {
inline constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

inline constexpr std::array<char32_t, 48> kBoxDrawing = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};

inline constexpr std::array<char32_t, 16> kTail = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457,
                                                   0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
                                                   0x2116, 0x00A4, 0x25A0, 0x00A0};
}  // namespace cp866_detail

// The character of a code from 128 to 255.
constexpr char32_t cp866HighCharacter(std::uint8_t code) {
  if (code < 0xB0) return 0x0410 + (code - 0x80);  // А..Я, а..п
  if (code < 0xE0) return cp866_detail::kBoxDrawing[code - 0xB0];
  if (code < 0xF0) return 0x0440 + (code - 0xE0);  // р..я
  return cp866_detail::kTail[code - 0xF0];
}

// The character that a CP866 code shows on screen: codes 1 to 31 and 127 are the PC character
// set's graphic symbols (code 25 is the down arrow), 0 is an empty cell.
constexpr char32_t cp866Glyph(std::uint8_t code) {
  if (code < 32) return cp866_detail::kLowGlyphs[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return cp866HighCharacter(code);
}

// The CP866 code of a Unicode character, if it has one. ASCII stays as it is; the PC graphic
// symbols map to codes 1 to 31 and 127.
constexpr std::optional<std::uint8_t> cp866Code(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  if (c >= 0x0410 && c <= 0x043F) return static_cast<std::uint8_t>(0x80 + (c - 0x0410));
  if (c >= 0x0440 && c <= 0x044F) return static_cast<std::uint8_t>(0xE0 + (c - 0x0440));
  for (unsigned code = 0xB0; code < 256; ++code) {
    if (cp866HighCharacter(static_cast<std::uint8_t>(code)) == c) {
      return static_cast<std::uint8_t>(code);
    }
  }
  for (unsigned code = 1; code < 32; ++code) {
    if (cp866_detail::kLowGlyphs[code] == c) return static_cast<std::uint8_t>(code);
  }
  if (c == 0x2302) return std::uint8_t{127};
  return std::nullopt;
}

// CP866 text as UTF-8; bytes below 128 stay as they are (control characters included).
std::string cp866ToUtf8(std::string_view cp866);

// Why a character cannot be converted: "'€' (U+20AC) has no CP866 form".
std::string noCp866Form(char32_t character);

// UTF-8 text as CP866. A character with no CP866 form, or text that is not strict UTF-8
// (decodeUtf8), is the error; its reason says which: "'€' (U+20AC) has no CP866 form",
// "not UTF-8 text".
Result<std::string> utf8ToCp866(std::string_view utf8);
// How many bytes at the start of `utf8` convert: those before the first character that does not.
std::size_t cp866ConvertibleLength(std::string_view utf8);

// A UTF-8 literal converted to CP866 at compile time: "Режим"_cp866 is a std::string_view of
// CP866 bytes. A character without a CP866 form does not compile.
namespace cp866_detail {
template <std::size_t N>
struct Utf8Literal {
  char text[N] = {};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Converted {
  char bytes[N] = {};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Converted<N> convert(const Utf8Literal<N>& literal) {
  Converted<N> out;
  std::size_t i = 0;
  const std::string_view text(literal.text, N - 1);  // the last byte is the terminator
  while (i < text.size()) {
    const auto decoded = decodeUtf8(text, i);
    if (!decoded) throw "the literal is not UTF-8";
    i += decoded->length;
    auto code = cp866Code(decoded->value);
    if (!code) throw "a character of the literal has no CP866 form";
    out.bytes[out.size++] = static_cast<char>(*code);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kConverted = convert(S);
}  // namespace cp866_detail

namespace literals {
template <cp866_detail::Utf8Literal S>
constexpr std::string_view operator""_cp866() {
  return {cp866_detail::kConverted<S>.bytes, cp866_detail::kConverted<S>.size};
}
}  // namespace literals

}  // namespace trenazher::base
