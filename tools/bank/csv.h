#pragma once
// CSV as RFC 4180 has it: cells separated by commas, rows ending in CRLF (or a bare LF), a cell
// in double quotes when it holds a comma, a quote (written twice) or a line break.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/bank/source_text.h"

namespace trenazher::bank {

struct CsvCell {
  std::string text;
  SourcePosition at;  // of its first character, the opening quote of a quoted cell
};
using CsvRow = std::vector<CsvCell>;

// Every row of the text; empty lines are skipped. A quote inside an unquoted cell, text after a
// closing quote and a quote that is never closed are errors.
std::variant<std::vector<CsvRow>, SourceError> parseCsv(std::string_view text);

// Appends one cell, quoted when it must be (or when it starts or ends with a space, which some
// spreadsheets would drop).
void appendCsvCell(std::string& out, std::string_view text);

}  // namespace trenazher::bank
