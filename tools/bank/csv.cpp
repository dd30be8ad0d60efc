/*
 * Reads CSV text into rows of cells that keep their place in the source, and writes single cells
 * back. The reader walks the text once with one index, takes one cell at each turn of the inner
 * loop, and stops at the first error, giving up the rows read so far. The writer doubles the
 * quotes that the reader halves.
 */
#include "tools/bank/csv.h"

namespace trenazher::bank {

std::variant<std::vector<CsvRow>, SourceError> parseCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  PositionCounter positions(text);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' || text.substr(i, 2) == "\r\n") {  // an empty line
      i += text[i] == '\n' ? 1 : 2;
      continue;
    }
    CsvRow row;
    bool rowEnded = false;
    while (!rowEnded) {
      CsvCell cell;
      cell.at = positions.at(i);
      if (i < text.size() && text[i] == '"') {
        const SourcePosition opening = cell.at;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            return SourceError{opening, "the quoted cell that starts here is never closed"};
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              cell.text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          cell.text += text[i++];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text.substr(i, 2) != "\r\n") {
          return SourceError{positions.at(i), "text after the closing quote of a cell"};
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
               text.substr(i, 2) != "\r\n") {
          if (text[i] == '"') {
            return SourceError{positions.at(i),
                               "a quote inside a cell that does not start with one (quote the "
                               "whole cell and write the quote twice)"};
          }
          cell.text += text[i++];
        }
      }
      row.push_back(std::move(cell));
      // After a comma the loop runs again even at the end of the text, so "a," gives two cells,
      // the second empty.
      if (i < text.size() && text[i] == ',') {
        ++i;
      } else {
        rowEnded = true;
        // Both branches above stop only at a comma, a line break or the end, so this is LF (1
        // byte) or CRLF (2).
        if (i < text.size()) i += text[i] == '\n' ? 1 : 2;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void appendCsvCell(std::string& out, std::string_view text) {
  // Empty text gets no quotes: a row of one empty cell would read back as an empty line, so its
  // caller must write "" itself.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace trenazher::bank
