#include "base/excerpt.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/cp866.h"
#include "base/utf8.h"

namespace trenazher::base {
namespace {

void appendEscaped(std::string& out, unsigned char code) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
  out += escaped;
}

// The characters that change the direction of the text after them: the embeddings and overrides
// (U+202A to U+202E), the isolates (U+2066 to U+2069) and the marks (U+200E, U+200F, U+061C).
// Quoted raw, one would turn the rest of a terminal's line around, or a list's entry.
bool isBidiControl(std::uint32_t value) {
  return (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069) ||
         value == 0x200E || value == 0x200F || value == 0x061C;
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t limitBytes) {
  std::size_t end = text.size();
  const bool cut = end > limitBytes;
  if (cut) {
    end = limitBytes;
    // Back to the start of a UTF-8 character (a continuation byte is 10xxxxxx): three bytes at
    // most, so that text in another code page is cut near the limit all the same.
    for (int back = 0;
         back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) {
      --end;
    }
  }
  const std::string_view kept = text.substr(0, end);
  std::string out;
  out.reserve(end + 3);
  for (std::size_t at = 0; at < kept.size();) {
    const auto code = static_cast<unsigned char>(kept[at]);
    const auto character = decodeUtf8(kept, at);
    if (!character || code < 0x20 || code == 0x7F ||
        (character->value >= 0x80 && character->value <= 0x9F) || isBidiControl(character->value)) {
      // A C1 control or a direction control is escaped byte by byte, as is anything that is no
      // UTF-8.
      const std::size_t length = character ? character->length : 1;
      for (std::size_t i = 0; i < length; ++i) {
        appendEscaped(out, static_cast<unsigned char>(kept[at + i]));
      }
      at += length;
    } else {
      out.append(kept.substr(at, character->length));
      at += character->length;
    }
  }
  if (cut) out += "...";
  return out;
}

std::string cp866Excerpt(std::string_view cp866, std::size_t limitCharacters) {
  const bool cut = cp866.size() > limitCharacters;
  if (cut) cp866 = cp866.substr(0, limitCharacters);
  std::string out;
  out.reserve(cp866.size() * 2 + 3);
  for (const char c : cp866) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      appendEscaped(out, code);
    } else {
      appendUtf8(out, cp866Glyph(code));
    }
  }
  if (cut) out += "...";
  return out;
}

std::string shownMessage(std::string_view message) {
  std::string out;
  for (std::size_t start = 0; start <= message.size();) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    if (start > 0) out += '\n';
    out += excerpt(message.substr(start, end - start), std::string_view::npos);
    start = end + 1;
  }
  return out;
}

}  // namespace trenazher::base
