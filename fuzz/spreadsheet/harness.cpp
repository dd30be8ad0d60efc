// The spreadsheet reader over any bytes, taken as an .xlsx or .ods file: it gives a sheet or an
// error with a reason, never more rows, cells or text than its bounds allow; the rows it gives
// come in order, each holding something and no wider than the sheet; and the CSV made of the
// sheet reads back, row for row, as the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/spreadsheet.h"

using namespace trenazher;

namespace {

[[noreturn]] void broken(const std::string& why) {
  std::fprintf(stderr, "spreadsheet: %s\n", why.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto sheet = bank::readSheet(bytes);
  if (!sheet) {
    if (sheet.error().reason.empty()) broken("an error without a reason");
    return 0;
  }
  std::size_t cells = 0;
  std::size_t last = 0;
  for (const bank::SheetRow& row : sheet->rows) {
    if (row.number <= last || row.number > bank::kMaxSheetRows) broken("rows out of order");
    last = row.number;
    if (row.cells.empty() || row.cells.back().empty()) broken("a row ends in an empty cell");
    if (row.cells.size() > sheet->width || sheet->width > bank::kMaxSheetColumns) {
      broken("a row wider than the sheet");
    }
    cells += row.cells.size();
  }
  if (cells > bank::kMaxSheetCells) broken("more cells than the bound");
  // The CSV of the sheet, read as CP866 bytes (any byte is a character), gives its cells back.
  auto rows = bank::parseCsv(bank::sheetAsCsv(*sheet));
  if (!rows) broken("its CSV does not read: " + rows.error().message());
  if (rows->size() != sheet->rows.size()) broken("its CSV has other rows");
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const bank::SheetRow& row = sheet->rows[r];
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if ((*rows)[r][c].text != row.cells[c]) broken("its CSV has another cell");
    }
  }
  return 0;
}
