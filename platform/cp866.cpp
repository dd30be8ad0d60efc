#include "platform/cp866.h"

#include <array>

namespace trenazher::platform {
namespace {

constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 48> kBoxDrawing = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};

constexpr std::array<char32_t, 16> kTail = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457,
                                            0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
                                            0x2116, 0x00A4, 0x25A0, 0x00A0};

char32_t highCharacter(std::uint8_t code) {
  if (code < 0xB0) return 0x0410 + (code - 0x80);  // А..Я, а..п
  if (code < 0xE0) return kBoxDrawing[code - 0xB0];
  if (code < 0xF0) return 0x0440 + (code - 0xE0);  // р..я
  return kTail[code - 0xF0];
}

}  // namespace

char32_t cp866Glyph(std::uint8_t code) {
  if (code < 32) return kLowGlyphs[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return highCharacter(code);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) {
    auto code = static_cast<std::uint8_t>(ch);
    appendUtf8(out, code < 128 ? char32_t{code} : highCharacter(code));
  }
  return out;
}

std::optional<std::uint8_t> cp866Code(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  for (unsigned code = 128; code < 256; ++code) {
    if (highCharacter(static_cast<std::uint8_t>(code)) == c) return static_cast<std::uint8_t>(code);
  }
  for (unsigned code = 1; code < 32; ++code) {
    if (kLowGlyphs[code] == c) return static_cast<std::uint8_t>(code);
  }
  if (c == 0x2302) return std::uint8_t{127};
  return std::nullopt;
}

Cp866Result utf8ToCp866(std::string_view utf8) {
  Cp866Result result;
  result.text.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    auto lead = static_cast<std::uint8_t>(utf8[i]);
    char32_t c = 0;
    int extra = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07;
      extra = 3;
    } else {
      result.error = Cp866Error{start, 0};
      return result;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i >= utf8.size() || (static_cast<std::uint8_t>(utf8[i]) & 0xC0) != 0x80) {
        result.error = Cp866Error{start, 0};
        return result;
      }
      c = (c << 6) | (static_cast<std::uint8_t>(utf8[i]) & 0x3F);
    }
    auto code = cp866Code(c);
    if (!code) {
      result.error = Cp866Error{start, c};
      return result;
    }
    result.text += static_cast<char>(*code);
  }
  return result;
}

}  // namespace trenazher::platform
