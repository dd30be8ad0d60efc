#pragma once
// The cells of one sheet of a spreadsheet file as teachers keep them: an Office Open XML
// workbook (.xlsx) or an OpenDocument spreadsheet (.ods), both zip archives of XML parts. The
// sheet's rows that hold something come back in order, each as its texts in UTF-8 (a number as
// the file writes it, several paragraphs of a cell joined by line breaks). Everything is
// bounded: the file, each part inflated, the shared strings, the cells a sheet may give, how far
// a cell's place may lie and how often a cell or a row may repeat; an empty repeat, as
// LibreOffice writes to a sheet's last column and row, is never expanded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/file/input_file.h"
#include "tools/bank/sources/source_text.h"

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

// The part of the .xlsx workbook `bytes` that holds the sheet `choice` names (as readSheet
// chooses it), read from the workbook and its relations alone; an error for an .ods, whose
// sheets are all in content.xml, as for what readSheet refuses.
Result<std::string> xlsxSheetPartName(std::string_view bytes,
                                      const std::optional<std::string>& choice);

// "A", "Z", "AA": the letters of a column counted from 0.
std::string columnLetters(std::size_t column);

struct SheetCsv;

// Where the cells of a sheet's CSV (sheetCsv) stand in the sheet, so that a place in the CSV is
// told as the teacher reads the sheet: its row, its column's letters and the column's header.
class SheetPlaces {
 public:
  // "row 8, column C (Вопрос)": the cell that holds the CSV's place `at`, its column named by
  // the text of the sheet's first row that holds something, "row 8 (record 7), column C
  // (Вопрос)" in record `record` (from 1) of the table; the CSV's own place ("line 3, column 7")
  // in a sheet without cells.
  std::string describe(SourcePosition at, std::size_t record = 0) const;
  // The sheet's row of the CSV's line `line` (the line itself in a sheet without cells).
  std::size_t rowOfLine(std::size_t line) const;

 private:
  friend SheetCsv sheetCsv(const Sheet& sheet);
  struct Cell {
    std::uint32_t line = 0;  // where the cell starts in the CSV
    std::uint32_t column = 0;
    std::uint32_t row = 0;    // the sheet's, from 1
    std::uint32_t index = 0;  // the sheet's column, from 0
  };
  // The cell at or before `at`; nullptr before the first.
  const Cell* cellAt(SourcePosition at) const;

  std::vector<Cell> cells_;  // in the CSV's order
  std::vector<std::string> headers_;
};

// The rows as CSV text (UTF-8, comma-separated, every row as wide as the widest), which the CSV
// source then reads: a sheet gives the same records as the CSV saved from it. With it, where
// its cells stand in the sheet.
struct SheetCsv {
  std::string csv;
  SheetPlaces places;
};
SheetCsv sheetCsv(const Sheet& sheet);
// sheetCsv's text alone.
std::string sheetAsCsv(const Sheet& sheet);

// The sheet of a spreadsheet file (at most kMaxSpreadsheetBytes) as sheetCsv gives it.
Result<SheetCsv> sheetFileAsCsv(const platform::InputFile& file,
                                const std::optional<std::string>& choice);

}  // namespace trenazher::bank
