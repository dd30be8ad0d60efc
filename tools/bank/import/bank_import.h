#pragma once
// Building a question table from a CSV or JSON source (see source_records.h), the reverse of
// bank_export. A field without a type is C, RNQ N; without a length, as long as its longest
// value; a line of the screen given a length widens to its longest value (see TableBuilder). The
// source is read a record at a time, twice when a length must be measured first, and the table
// written a record at a time: memory holds one record, whatever the number.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/sources/source_records.h"
#include "tools/bank/sources/source_text.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {

// kSpreadsheet: an .xlsx or .ods file, one of whose sheets is read as the CSV saved from it.
enum class SourceFormat { kCsv, kJson, kSpreadsheet };

// A table built in memory.
struct BuiltTable {
  std::vector<TableField> fields;
  std::vector<std::vector<std::string>> records;  // CP866, trailing blanks dropped
};

// How a source is read.
struct SourceOptions {
  std::optional<char> separator;  // CSV: ',' or ';'; without it, the one the header row uses
  std::optional<CodePage> page;   // the source's single-byte code page; without it, UTF-8
  bool keepFaults = false;        // build even what the trainer would show or judge wrongly
  bool strict = false;  // refuse a word processor's typography instead of writing its plain form
  // A question bank (a source that names one of the session fields) gets the session fields it
  // lacks, blank and as wide as the screen takes them (importedTableFields).
  bool addMissingFields = false;
  std::optional<std::string> sheet;  // a spreadsheet's sheet, by name or number; the first
  // Variants kept as written; without it, a variant's first line that does not begin with its
  // number ("1. ") is given it.
  bool keepVariants = false;
};

// The options --encoding (UTF-8 or a code page's name), --separator, --keep-faults and --strict
// give, or why they cannot be (the error names --encoding); the standard fields a source lacks
// are added, as import adds them.
Result<SourceOptions> sourceOptionsOf(const std::optional<std::string>& encoding,
                                      const std::optional<std::string>& separator, bool keepFaults,
                                      bool strict = false);

// What an import did besides taking the source as it stands.
struct ImportReport {
  std::vector<std::string> addedFields;    // in the order of the session fields
  std::string replacements;                // Replacements::describe(); empty when none
  std::vector<std::size_t> numberedLines;  // the source's lines whose variants got numbers
  std::size_t numberedCount = 0;           // all of them
  // Where each record of the table begins in the source: its line, or its row in a sheet.
  std::vector<std::uint32_t> recordLines;
  bool sheetRows = false;  // the lines above are a sheet's rows
};

// What import says of `report` before its check of the table named `table`, a line each:
// "QWEST.DBF: added blank, as the source does not give them: QWEST2, VAR12", "QWEST.DBF:
// replaced: « » → \" (2)", "QWEST.DBF: warning: variants numbered ...: line 2, 5".
std::vector<std::string> importReportLines(const std::string& table, const ImportReport& report);

// Looks at the table built, before it is written: false keeps it from being written.
using TableVet = std::function<bool(question_table::DbfReader& table)>;

// The table a source builds, in memory, or everything wrong with it (the first
// kShownProblems, one a line, then their count): checks names, types, lengths and values,
// gives each field its length, and holds a question bank to the rules of the screen
// (QuestionRules) unless told to keep its faults.
Result<BuiltTable> buildTable(SourceFormat format, std::string_view bytes,
                              const SourceOptions& options = {}, ImportReport* report = nullptr);

// The format a source's extension names (.csv, .json, .xlsx or .ods, any letter case).
std::optional<SourceFormat> formatOfSource(const std::filesystem::path& path);

// Reads the source, builds the table and writes it; nothing is written when anything is wrong
// in the source, or when `vet` turns the table down (it is given the table built, under the
// name `table`, before anything is written there). The error names the source at every line
// for what is wrong in it (the first kShownProblems, then their count), and the table for what
// went wrong writing it; a table turned down is no error. The source must be a regular file,
// and not the table itself.
Status importBank(const std::filesystem::path& source, SourceFormat format,
                  const std::filesystem::path& table, bool replace, TableDate date,
                  const SourceOptions& options = {}, const TableVet& vet = {},
                  ImportReport* report = nullptr);

}  // namespace trenazher::bank
