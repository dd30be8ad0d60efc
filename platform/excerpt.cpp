#include "platform/excerpt.h"

#include <cstdio>

namespace trenazher::platform {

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
  std::string out;
  out.reserve(end + 3);
  for (const char c : text.substr(0, end)) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace trenazher::platform
