#pragma once
// CSV as RFC 4180 has it: cells separated by commas (or, as spreadsheets set to Russian write
// it, semicolons), rows ending in CRLF (or a bare LF), a cell in double quotes when it holds the
// separator, a quote (written twice) or a line break.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

struct CsvCell {
  std::string text;
  SourcePosition at;  // of its first character, the opening quote of a quoted cell
};
using CsvRow = std::vector<CsvCell>;

// The cells of one row as CsvReader gives them. The storage is kept from row to row, so that
// reading a row allocates nothing once the cells have grown to their size.
struct CsvCells {
  std::vector<CsvCell> cells;  // the first `kept` are this row's
  std::size_t kept = 0;
  std::size_t count = 0;  // the row's cells, kept or not
};

// Reads a source a row at a time; empty lines are skipped. A quote inside an unquoted cell,
// text after a closing quote, a quote that is never closed and a cell of more than
// kMaxCellCharacters characters are errors.
class CsvReader {
 public:
  explicit CsvReader(SourceText& text, char separator = ',');

  // The next row, of which the first `keep` cells are kept and the others only counted; false
  // at the end of the source or at an error (error()).
  bool next(CsvCells& row, std::size_t keep);
  const std::optional<SourceError>& error() const { return error_; }

 private:
  // At the end of the readable text; a text that became unreadable there is an error.
  bool ended();
  bool fail(SourcePosition at, std::string reason);
  // One cell into `cell` (nullptr: only counted); false at an error. `rowEnded` is set when the
  // cell is the row's last.
  bool readCell(std::string* cell, bool& rowEnded);
  bool readQuoted(std::string* cell, SourcePosition opening, bool& rowEnded);
  // At a line break's LF: takes it.
  void takeLf();
  // At a CR: takes it, and the LF after it when there is one. Either ends the row: CR LF as
  // RFC 4180 writes it, a CR alone as the old Macintosh spreadsheets did.
  void takeCr();
  bool append(std::string* cell, std::size_t& length, const char* from, const char* to,
              SourcePosition start);

  SourceText& text_;
  char separator_;
  std::array<bool, 256> unquotedStops_{};  // what ends a run of plain text in an unquoted cell
  std::optional<SourceError> error_;
};

// Every row of a CP866 text, all in memory.
Result<std::vector<CsvRow>> parseCsv(std::string_view text);

// Appends one cell, quoted when it must be (or when it starts or ends with a space, which some
// spreadsheets would drop).
void appendCsvCell(std::string& out, std::string_view text);

}  // namespace trenazher::bank
