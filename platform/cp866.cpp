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

Cp866Result utf8ToCp866(std::string_view utf8) {
  Cp866Result result;
  result.text.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto decoded = decodeUtf8(utf8, i);
    if (!decoded) {
      result.error = Cp866Error{i, 0};
      return result;
    }
    auto code = cp866Code(decoded->value);
    if (!code) {
      result.error = Cp866Error{i, decoded->value};
      return result;
    }
    i += decoded->length;
    result.text += static_cast<char>(*code);
  }
  return result;
}

}  // namespace trenazher::platform
