#pragma once
// Writes dBASE III tables: version 0x03, no memo file, code page mark 0x26 (CP866). The one
// writer of tables: a whole table in memory (encodeDbf), or one streamed into a file record by
// record (DbfFileWriter); nothing else makes a table's bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/file/output_file.h"

namespace trenazher::bank {

// The longest character field a dBASE III table holds.
inline constexpr int kMaxCharacterFieldLength = 254;

struct TableField {
  std::string name;  // 1 to 10 characters
  char type = 'C';
  std::uint8_t length = 1;
  std::uint8_t decimals = 0;
};

struct TableDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

// The header and the field descriptors, up to the 0x0D that ends them. The caller has checked
// that they and the records fit the format's 16-bit lengths.
std::string dbfHeader(std::span<const TableField> fields, std::uint32_t records, TableDate date);

// Appends a value in CP866, at most its field's length: numbers (N, F) are right-aligned,
// everything else left-aligned, both padded with spaces. A record is a ' ' (not deleted) and a
// value for each field; the table ends with a 0x1A.
void appendDbfValue(std::string& out, const TableField& field, std::string_view value);
inline constexpr char kDbfEnd = '\x1A';

// A whole table in memory.
std::string encodeDbf(std::span<const TableField> fields,
                      std::span<const std::vector<std::string>> records, TableDate date);

// A table streamed into an output file: begin() writes the header with no records, add() each
// record as it comes, and finish() the end mark and then the header again with the count. The
// file is the caller's: it commits it (or drops it) when the table is finished.
class DbfFileWriter {
 public:
  DbfFileWriter(platform::OutputFile& file, TableDate date) : file_(file), date_(date) {}

  Status begin(std::span<const TableField> fields);
  // A record: `valueOf(i)` is the value of field i, as appendDbfValue() takes it.
  template <typename ValueOf>
  Status add(const ValueOf& valueOf) {
    std::string& out = file_.buffer();
    out += ' ';
    for (std::size_t i = 0; i < fields_.size(); ++i) appendDbfValue(out, fields_[i], valueOf(i));
    return file_.written();
  }
  // Drops every record written, and the header, for begin() again.
  Status restart() { return file_.restart(); }
  // The end, and the header with `fields` (the lengths measured while the records went out) and
  // the count of records.
  Status finish(std::span<const TableField> fields, std::uint32_t records);
  Status finish(std::uint32_t records) { return finish(fields_, records); }

 private:
  platform::OutputFile& file_;
  TableDate date_;
  std::vector<TableField> fields_;
};

}  // namespace trenazher::bank
