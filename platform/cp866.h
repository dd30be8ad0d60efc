#pragma once
// Code page 866, the character set of every text of the program and its question banks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trenazher::platform {

// The character that a CP866 code shows on screen: codes 1 to 31 and 127 are the PC character
// set's graphic symbols (code 25 is the down arrow), 0 is an empty cell.
char32_t cp866Glyph(std::uint8_t code);

// CP866 text as UTF-8; bytes below 128 stay as they are (control characters included).
std::string cp866ToUtf8(std::string_view cp866);

// Where a UTF-8 text could not be converted: the byte offset of the offending character.
struct Cp866Error {
  std::size_t offset = 0;
  char32_t character = 0;  // 0 when the UTF-8 itself is malformed
};

// UTF-8 text as CP866. ASCII stays as it is; the PC graphic symbols map to codes 1 to 31 and
// 127. A character with no CP866 form, or malformed UTF-8, gives the error.
struct Cp866Result {
  std::string text;
  std::optional<Cp866Error> error;
};
Cp866Result utf8ToCp866(std::string_view utf8);

// The CP866 code of a Unicode character, if it has one.
std::optional<std::uint8_t> cp866Code(char32_t character);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);

}  // namespace trenazher::platform
