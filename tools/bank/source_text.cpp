#include "tools/bank/source_text.h"

#include <cstdio>

#include "platform/cp866.h"

namespace trenazher::bank {

std::string SourceError::describe() const {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
         reason;
}

SourcePosition PositionCounter::at(std::size_t offset) {
  if (offset < counted_) {  // an error that points back: count again from the start
    counted_ = 0;
    position_ = SourcePosition{};
  }
  for (; counted_ < offset && counted_ < text_.size(); ++counted_) {
    if (text_[counted_] == '\n') {
      ++position_.line;
      position_.column = 1;
    } else {
      ++position_.column;
    }
  }
  return position_;
}

std::variant<std::string, SourceError> sourceToCp866(std::string_view utf8) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  platform::Cp866Result converted = platform::utf8ToCp866(utf8);
  if (!converted.error) return std::move(converted.text);

  const std::size_t offset = converted.error->offset;
  SourcePosition at;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((byte & 0xC0) != 0x80) {  // a character starts here
      ++at.column;
    }
  }
  const char32_t character = converted.error->character;
  if (character == 0) return SourceError{at, "not UTF-8 text"};
  std::string shown;
  platform::appendUtf8(shown, character);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return SourceError{at, "'" + shown + "' (" + code + ") has no CP866 form"};
}

}  // namespace trenazher::bank
