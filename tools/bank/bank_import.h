#pragma once
// Building a question table from a CSV or JSON source (see source_records.h), the reverse of
// bank_export. A field without a type is C, RNQ N; without a length, as long as its longest
// value. The source is read a record at a time, twice when a length must be measured first,
// and the table written a record at a time: memory holds one record, whatever the number.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"
#include "tools/bank/dbf_writer.h"
#include "tools/bank/source_records.h"
#include "tools/bank/source_text.h"

namespace trenazher::bank {

enum class SourceFormat { kCsv, kJson };

// A table built in memory.
struct BuiltTable {
  std::vector<TableField> fields;
  std::vector<std::vector<std::string>> records;  // CP866, trailing blanks dropped
};

// The table a UTF-8 source builds, in memory, or the first thing wrong with it: checks names,
// types, lengths and values and gives each field its length.
std::variant<BuiltTable, SourceError> buildTable(SourceFormat format, std::string_view utf8);

// The format a source's extension names (.csv or .json, any letter case).
std::optional<SourceFormat> formatOfSource(const std::filesystem::path& path);

// Reads the source, builds the table and writes it. The error names the source for what is
// wrong in it and the table for what went wrong writing it. The source must be a regular file,
// and not the table itself.
Status importBank(const std::filesystem::path& source, SourceFormat format,
                  const std::filesystem::path& table, bool replace, TableDate date);

}  // namespace trenazher::bank
