#pragma once
// A file name as it is typed in a command that a message suggests: as it stands when the shell
// leaves it alone, else in single quotes.

#include <string>
#include <string_view>

namespace trenazher::tools {

inline std::string shellWord(std::string_view word) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-+,:=@%";
  bool plain = !word.empty();
  for (const char c : word) {
    // Bytes of UTF-8 letters (Cyrillic names) need no quotes.
    if (static_cast<unsigned char>(c) < 0x80 && kPlain.find(c) == std::string_view::npos) {
      plain = false;
    }
  }
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace trenazher::tools
