#pragma once
// The questions of an Aiken file, one at a time: the question's lines, then one line per answer
// starting with a capital letter and "." or ")" ("A. ", "B) "), then "ANSWER: " and the right
// answer's letter. Blank lines between questions are passed over.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "tools/bank/lms/question.h"
#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

class AikenReader {
 public:
  explicit AikenReader(SourceStream& in) : in_(in) {}

  Result<std::optional<Question>> next();

 private:
  // A line read ahead that starts the next question.
  std::optional<std::pair<std::string, std::size_t>> pending_;
  SourceStream& in_;
};

}  // namespace trenazher::bank
