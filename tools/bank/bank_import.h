#pragma once
// Building a question table from a CSV or JSON source, the reverse of bank_export.
//
// CSV: the first row names the fields, each cell NAME[:TYPE[:LENGTH[:DECIMALS]]] (QWEST1:C:78,
// RNQ:N:1); every other row is a record. JSON: {"fields": [{"name": "QWEST1", "type": "C",
// "length": 78}, ...], "records": [{"QWEST1": "...", "RNQ": 1}, ...]}, "fields" optional.
// A field without a type is C, RNQ N; without a length, as long as its longest value.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"
#include "tools/bank/dbf_writer.h"
#include "tools/bank/source_text.h"

namespace trenazher::bank {

enum class SourceFormat { kCsv, kJson };

struct SourceColumn {
  std::string name;
  std::optional<char> type;
  std::optional<int> length;
  std::optional<int> decimals;
  SourcePosition at;
};

struct SourceValue {
  std::string text;  // CP866
  SourcePosition at;
};

// A source as read, before any field has been checked.
struct SourceTable {
  std::vector<SourceColumn> columns;
  std::vector<std::vector<SourceValue>> rows;  // a value for every column
};

// A table ready for encodeDbf.
struct BuiltTable {
  std::vector<TableField> fields;
  std::vector<std::vector<std::string>> records;
};

// `text` is the source taken as CP866 (sourceToCp866).
std::variant<SourceTable, SourceError> readCsvSource(std::string_view text);
std::variant<SourceTable, SourceError> readJsonSource(std::string_view text);

// Checks names, types, lengths and values and gives each field its length.
std::variant<BuiltTable, SourceError> buildTable(const SourceTable& source);

// The format a source's extension names (.csv or .json, any letter case).
std::optional<SourceFormat> formatOfSource(const std::filesystem::path& path);

// Reads the source, builds the table and writes it. The error names the source for what is
// wrong in it and the table for what went wrong writing it.
Status importBank(const std::filesystem::path& source, SourceFormat format,
                  const std::filesystem::path& table, bool replace, TableDate date);

}  // namespace trenazher::bank
