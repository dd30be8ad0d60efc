#pragma once
// The text of a CSV or JSON source of a question bank. It is taken as CP866 first, a byte per
// character, so that a character's place in the CP866 text is its line and column in the UTF-8
// source, and every later error can name it.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace trenazher::bank {

struct SourcePosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

struct SourceError {
  SourcePosition at;
  std::string reason;
  // "line 3, column 7: ..."
  std::string describe() const;
};

// The UTF-8 source as CP866; a leading byte order mark is dropped. A character with no CP866
// form, or bytes that are not UTF-8, give the error at that character.
std::variant<std::string, SourceError> sourceToCp866(std::string_view utf8);

// Lines and columns of a text, counted on from the last position asked for.
class PositionCounter {
 public:
  explicit PositionCounter(std::string_view text) : text_(text) {}
  // The position of text[offset] (or of the end of the text).
  SourcePosition at(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t counted_ = 0;
  SourcePosition position_;
};

}  // namespace trenazher::bank
