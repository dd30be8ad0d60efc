/*
 * Reads CSV rows from a SourceText and writes single cells. next() skips empty lines, then calls
 * readCell() until a cell ends its row; a cell that opens with a quote goes on in readQuoted().
 * Both copy runs of plain characters up to a stop character, and a run that reaches the end of the
 * piece in hand goes on in the next one. The first error is kept in error_ and makes next() return
 * false from then on, so a caller must look at error() to tell an error from the end.
 */
#include "tools/bank/sources/csv.h"
#include "base/messages.h"

#include <array>

namespace trenazher::bank {
namespace {

// The characters that end a run of plain text in an unquoted cell, and in a quoted one.
constexpr std::array<bool, 256> stops(std::string_view special) {
  std::array<bool, 256> table{};
  // The cast keeps CP866 letters, whose codes are above 127, from becoming negative indexes where
  // char is signed.
  for (const char c : special) table[static_cast<unsigned char>(c)] = true;
  return table;
}
// Separators and CR are plain text inside quotes. LF stops the run only so that the line can be
// counted.
constexpr auto kQuotedStops = stops("\"\n");

const char* plainRun(const char* from, const char* to, const std::array<bool, 256>& stop) {
  while (from != to && !stop[static_cast<unsigned char>(*from)]) ++from;
  return from;
}

}  // namespace

CsvReader::CsvReader(SourceText& text, char separator) : text_(text), separator_(separator) {
  for (const char c : {separator, '"', '\r', '\n'})
    unquotedStops_[static_cast<unsigned char>(c)] = true;
}

bool CsvReader::ended() {
  if (!text_.atEnd()) return false;
  // Records the failure of the text itself, so that a caller's own message for an early end, such
  // as an unclosed quote, can't take its place.
  if (text_.failure() && !error_) error_ = SourceError{text_.position(), *text_.failure()};
  return true;
}

bool CsvReader::fail(SourcePosition at, std::string reason) {
  // Keeps the first error; the false it returns lets callers write "return fail(...)".
  if (!error_) error_ = SourceError{at, std::move(reason)};
  return false;
}

bool CsvReader::append(std::string* cell, std::size_t& length, const char* from, const char* to,
                       SourcePosition start) {
  // The length is added up over all the runs of a cell and also when cell is null, so a cell that
  // is only counted has the same limit as a kept one.
  length += static_cast<std::size_t>(to - from);
  if (length > kMaxCellCharacters) {
    return fail(start,
                tr("the cell that starts here is longer than {1} characters", kMaxCellCharacters));
  }
  if (cell != nullptr) cell->append(from, to);
  return true;
}

void CsvReader::takeLf() {
  text_.skip();
  text_.lineBreakBefore(text_.begin());
}

void CsvReader::takeCr() {
  text_.skip();
  if (text_.peek() == '\n') {
    takeLf();
  } else {
    text_.lineBreakBefore(text_.begin());
  }
}

bool CsvReader::readQuoted(std::string* cell, SourcePosition opening, bool& rowEnded) {
  std::size_t length = 0;
  for (;;) {
    if (ended()) return fail(opening, tr("the quoted cell that starts here is never closed"));
    const char* run = plainRun(text_.begin(), text_.end(), kQuotedStops);
    if (!append(cell, length, text_.begin(), run, opening)) return false;
    text_.advanceTo(run);
    if (run == text_.end()) continue;
    // A quote that isReplacedQuote() tells apart is text of the cell and doesn't close it.
    if (*run == '"' && text_.isReplacedQuote(run)) {
      if (!append(cell, length, run, run + 1, opening)) return false;
      text_.skip();
      continue;
    }
    text_.skip();
    if (*run == '\n') {
      text_.lineBreakBefore(text_.begin());
      if (!append(cell, length, run, run + 1, opening)) return false;
      continue;
    }
    // After the opening quote, a""b" gives a"b: the first quote is followed by another, so one is
    // kept for the two, while the last is followed by something else and closes the cell.
    if (text_.peek() != '"') break;  // the closing quote
    text_.skip();
    static constexpr char kQuote = '"';
    if (!append(cell, length, &kQuote, &kQuote + 1, opening)) return false;
  }
  if (ended()) {
    rowEnded = true;
    return !error_;
  }
  const SourcePosition after = text_.position();
  const char c = *text_.begin();
  if (c == separator_ || c == '\n') {
    text_.skip();
    if (c == '\n') text_.lineBreakBefore(text_.begin());
    rowEnded = c == '\n';
    return true;
  }
  if (c == '\r') {
    takeCr();
    rowEnded = true;
    return true;
  }
  if (ended() && error_) return false;
  return fail(after, tr("text after the closing quote of a cell"));
}

bool CsvReader::readCell(std::string* cell, bool& rowEnded) {
  if (cell != nullptr) cell->clear();
  rowEnded = false;
  const SourcePosition start = text_.position();
  std::size_t length = 0;
  if (text_.peek() == '"' && !text_.isReplacedQuote(text_.begin())) {
    text_.skip();
    return readQuoted(cell, start, rowEnded);
  }
  for (;;) {
    // The end of the source ends the row as a line break would, so "a," gives two cells, the
    // second empty.
    if (ended()) {
      rowEnded = true;
      return !error_;
    }
    const char* run = plainRun(text_.begin(), text_.end(), unquotedStops_);
    if (!append(cell, length, text_.begin(), run, start)) return false;
    text_.advanceTo(run);
    if (run == text_.end()) continue;
    if (*run == separator_) {
      text_.skip();
      return true;
    }
    switch (*run) {
      case '\n':
        takeLf();
        rowEnded = true;
        return true;
      case '\r':
        takeCr();
        rowEnded = true;
        return true;
      default:  // a quote
        if (text_.isReplacedQuote(run)) {
          if (!append(cell, length, run, run + 1, start)) return false;
          text_.skip();
          continue;
        }
        return fail(text_.position(),
                    tr("a quote inside a cell that does not start with one (quote the whole cell "
                       "and write the quote twice)"));
    }
  }
}

bool CsvReader::next(CsvCells& row, std::size_t keep) {
  row.kept = 0;
  row.count = 0;
  if (error_) return false;
  for (;;) {  // empty lines
    // An end found here, before any cell, means there are no more rows. Once a cell has begun,
    // readCell() deals with the end.
    if (ended()) return false;
    const char c = *text_.begin();
    if (c == '\n') {
      takeLf();
    } else if (c == '\r') {
      takeCr();
    } else {
      break;
    }
  }
  for (bool rowEnded = false; !rowEnded;) {
    std::string* cell = nullptr;
    const SourcePosition at = text_.position();
    if (row.count < keep) {
      // Cells of earlier rows are used again, so cells may be longer than kept. With keep 2, the
      // row a,b,c gives kept 2 and count 3.
      if (row.cells.size() <= row.kept) row.cells.emplace_back();
      row.cells[row.kept].at = at;
      cell = &row.cells[row.kept].text;
      ++row.kept;
    }
    ++row.count;
    if (!readCell(cell, rowEnded)) return false;
  }
  return true;
}

Result<std::vector<CsvRow>> parseCsv(std::string_view text) {
  SourceText source = SourceText::cp866(text);
  CsvReader reader(source);
  std::vector<CsvRow> rows;
  CsvCells row;
  // The largest size_t as the limit keeps every cell.
  while (reader.next(row, static_cast<std::size_t>(-1))) {
    // Copies only the first kept cells, as a longer earlier row leaves its own behind them.
    rows.emplace_back(row.cells.begin(), row.cells.begin() + static_cast<long>(row.kept));
  }
  if (reader.error()) return *reader.error();
  return rows;
}

void appendCsvCell(std::string& out, std::string_view text) {
  // The comma is the separator assumed here. The emptiness test must come before front() and
  // back(), which need a character.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // Doubles each quote, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace trenazher::bank
