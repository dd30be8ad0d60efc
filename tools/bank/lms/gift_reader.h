#pragma once
// The questions of a GIFT file, one at a time. Questions are separated by blank lines; "//"
// starts a comment line, "$CATEGORY:" a category line, both passed over. A question is
// [::title::][[format]]text{answers}[text]; in the answers "=" marks a right and "~" a wrong
// one ("~%50%" a weighted one), "#" a feedback and "####" the general feedback; "\" escapes
// ~ = # { } : and itself. Answers of another kind ({T}, {#1:2}, {=a =b}, "->", {}) make a
// question of another type, which comes back with the reason it cannot become a record.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tools/bank/lms/question.h"
#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

class GiftReader {
 public:
  explicit GiftReader(SourceStream& in) : in_(in) {}

  Result<std::optional<Question>> next();

 private:
  SourceStream& in_;
};

// One question's text, its lines joined by "\n"; `line` is where it starts.
Question parseGiftQuestion(std::string_view block, std::size_t line);

}  // namespace trenazher::bank
