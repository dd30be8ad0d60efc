#pragma once
// The cells of one sheet of a spreadsheet file as teachers keep them: an Office Open XML
// workbook (.xlsx) or an OpenDocument spreadsheet (.ods), both zip archives of XML parts. The
// sheet's rows that hold something come back in order, each as its texts in UTF-8 (a number as
// the file writes it, several paragraphs of a cell joined by line breaks). Everything is
// bounded: the file, each part inflated, the shared strings, the cells a sheet may give, how far
// a cell's place may lie and how often a cell or a row may repeat; an empty repeat, as
// LibreOffice writes to a sheet's last column and row, is never expanded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/file/input_file.h"

namespace trenazher::bank {

enum class SpreadsheetKind { kXlsx, kOds };

struct SheetRow {
  std::size_t number = 0;          // the sheet's row, from 1
  std::vector<std::string> cells;  // from column A, up to the last that holds something
};

struct Sheet {
  std::string name;
  std::vector<SheetRow> rows;  // only those that hold something
  std::size_t width = 0;       // the most cells a row has
};

inline constexpr std::size_t kMaxSpreadsheetBytes = 64u << 20;  // the file
inline constexpr std::size_t kMaxSheetPartBytes = 64u << 20;    // one XML part, inflated
inline constexpr std::size_t kMaxSharedStrings = 1u << 18;
inline constexpr std::size_t kMaxSheetColumns = 2048;  // more than a table has fields
inline constexpr std::size_t kMaxSheetRows = 1u << 20;
inline constexpr std::size_t kMaxSheetCells = 1u << 20;
inline constexpr std::size_t kMaxSheetText = 64u << 20;
inline constexpr std::size_t kMaxSheetCellBytes = 64u << 10;

// What kind of spreadsheet the zip archive `bytes` is: .xlsx when it has xl/workbook.xml, .ods
// when its mimetype entry says so; nothing for anything else.
std::optional<SpreadsheetKind> spreadsheetKindOf(std::string_view bytes);

// The sheet `choice` names (its name, or its number from 1), the first without one. The error
// has no subject; its reason names the part and the cell where that helps ("sheet 'Вопросы',
// cell C7: ...").
Result<Sheet> readSheet(std::string_view bytes, const std::optional<std::string>& choice = {});

// "A", "Z", "AA": the letters of a column counted from 0.
std::string columnLetters(std::size_t column);

// The rows as CSV text (UTF-8, comma-separated, every row as wide as the widest), which the CSV
// source then reads: a sheet gives the same records as the CSV saved from it.
std::string sheetAsCsv(const Sheet& sheet);

// The sheet of a spreadsheet file (at most kMaxSpreadsheetBytes) as sheetAsCsv gives it.
Result<std::string> sheetFileAsCsv(const platform::InputFile& file,
                                   const std::optional<std::string>& choice);

}  // namespace trenazher::bank
