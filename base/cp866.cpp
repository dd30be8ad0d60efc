#include "base/cp866.h"

#include <array>
#include <cstdint>
#include <optional>

#include "base/messages.h"

namespace trenazher::base {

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

// Every character with a CP866 form lies below U+2700.
constexpr char32_t kCharactersBelow = 0x2700;

// The CP866 code of each character below kCharactersBelow, as cp866Code gives it, or -1, made
// once: cp866Code looks the rarer characters (box drawing, "Ё", "№") up one code at a time.
class Cp866Codes {
 public:
  Cp866Codes() {
    for (char32_t c = 0; c < kCharactersBelow; ++c) {
      const auto code = cp866Code(c);
      codes_[c] = code ? static_cast<std::int16_t>(*code) : std::int16_t{-1};
    }
  }
  int operator()(char32_t c) const { return c < kCharactersBelow ? codes_[c] : -1; }

 private:
  std::array<std::int16_t, kCharactersBelow> codes_{};
};

// Converts up to the first character without a CP866 form; `stop` is where that one starts.
std::string convertible(std::string_view utf8, std::size_t& stop) {
  static const Cp866Codes codes;
  // CP866 text is never longer than its UTF-8 form.
  std::string text(utf8.size(), '\0');
  char* out = text.data();
  const char* const begin = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t at = 0;
  while (at < size) {
    const auto lead = static_cast<unsigned char>(begin[at]);
    if (lead < 0x80) {
      *out++ = static_cast<char>(lead);
      ++at;
      continue;
    }
    int code = -1;
    std::size_t length = 2;
    if (const auto next = at + 1 < size ? static_cast<unsigned char>(begin[at + 1]) : 0;
        lead >= 0xC2 && lead < 0xE0 && (next & 0xC0) == 0x80) {
      // Two bytes, as Cyrillic letters are: no overlong or surrogate form is possible.
      code = codes(static_cast<char32_t>(((lead & 0x1Fu) << 6) | (next & 0x3Fu)));
    } else if (const auto decoded = decodeUtf8(utf8, at)) {
      code = codes(decoded->value);
      length = decoded->length;
    }
    if (code < 0) break;
    *out++ = static_cast<char>(code);
    at += length;
  }
  stop = at;
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace

Result<std::string> utf8ToCp866(std::string_view utf8) {
  std::size_t stop = 0;
  std::string text = convertible(utf8, stop);
  if (stop == utf8.size()) return text;
  const auto decoded = decodeUtf8(utf8, stop);
  if (!decoded) return failure("", tr("not UTF-8 text"));
  return failure("", noCp866Form(decoded->value));
}

std::string noCp866Form(char32_t character) {
  std::string shown;
  appendUtf8(shown, character);
  return tr("'{1}' ({2}) has no CP866 form", shown, codePointName(character));
}

std::size_t cp866ConvertibleLength(std::string_view utf8) {
  std::size_t stop = 0;
  convertible(utf8, stop);
  return stop;
}

}  // namespace trenazher::base
