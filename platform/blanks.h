#pragma once
// Blanks around a text, as the trainer's texts and its table's fields have them: leading blanks
// are spaces, tabs, CRs and LFs; trailing blanks are spaces only.

#include <string_view>

namespace trenazher::platform {

constexpr bool isLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr std::string_view dropLeadingBlanks(std::string_view text) {
  while (!text.empty() && isLeadingBlank(text.front())) text.remove_prefix(1);
  return text;
}

constexpr std::string_view dropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::string_view dropBlanks(std::string_view text) {
  return dropTrailingBlanks(dropLeadingBlanks(text));
}

}  // namespace trenazher::platform
