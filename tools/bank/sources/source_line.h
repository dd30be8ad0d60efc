#pragma once
// A line of a text question source (GIFT, Aiken), read with the checks every such reader makes.

#include <cstddef>
#include <string>
#include <variant>

#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

// The most that one question, its pictures included, may take in the file.
inline constexpr std::size_t kMaxQuestionBytes = 16 * 1024 * 1024;

struct SourceLine {
  std::string text;  // without its '\n'
  bool any = false;  // false at the end of the source
};

// The next line of `in`. Refused: a line that makes the question larger than kMaxQuestionBytes,
// `held` being what the question already holds (the error names `questionLine`, or this line
// when it is 0); a failed read; a NUL byte, which no text file holds.
Result<SourceLine> readSourceLine(SourceStream& in, std::size_t held, std::size_t questionLine);

}  // namespace trenazher::bank
