#pragma once
// Blanks around a text, as the trainer's texts and its table's fields have them: leading blanks
// are spaces, tabs, CRs and LFs; trailing blanks are spaces only.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace trenazher::base {

constexpr bool isLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr std::string_view dropLeadingBlanks(std::string_view text) {
  while (!text.empty() && isLeadingBlank(text.front())) text.remove_prefix(1);
  return text;
}

constexpr std::string_view dropTrailingBlanks(std::string_view text) {
  if (!std::is_constant_evaluated()) {
    // Eight spaces at a time: a table's fields are mostly their padding.
    constexpr std::uint64_t kSpaces = 0x2020202020202020;
    while (text.size() >= 8) {
      std::uint64_t last = 0;
      std::memcpy(&last, text.data() + text.size() - 8, 8);
      if (last != kSpaces) {
        if constexpr (std::endian::native == std::endian::little) {
          // The last byte is the word's highest: its spaces are the zero bytes at the top.
          text.remove_suffix(static_cast<std::size_t>(std::countl_zero(last ^ kSpaces)) / 8);
          return text;
        }
        break;
      }
      text.remove_suffix(8);
    }
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::string_view dropBlanks(std::string_view text) {
  return dropTrailingBlanks(dropLeadingBlanks(text));
}

}  // namespace trenazher::base
