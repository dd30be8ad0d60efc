/*
 * Lays out dBASE III tables as bytes: a header with one descriptor per field, records of fixed
 * width, and an end mark. The in-memory and the streaming way share the same header and value
 * code. Streaming writes a header with a count of 0 first and overwrites it at the end, when the
 * count is known.
 */
#include "tools/bank/table/dbf_writer.h"

#include <algorithm>

namespace trenazher::bank {
namespace {

// Least significant byte first: 97 in two bytes gives 0x61 0x00.
void putLe(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace

std::string dbfHeader(std::span<const TableField> fields, std::uint32_t records, TableDate date) {
  // Starts at 1 for the deletion flag before the first field; the header length likewise adds 1
  // for its end byte, so two fields make 32 + 64 + 1 = 97.
  std::uint32_t recordLength = 1;
  for (const TableField& field : fields) recordLength += field.length;
  const auto headerLength = static_cast<std::uint32_t>(32 + 32 * fields.size() + 1);

  std::string bytes(headerLength, '\0');
  bytes[0] = 0x03;
  // One byte holds the years since 1900: 2024 is stored as 124.
  bytes[1] = static_cast<char>(date.year - 1900);
  bytes[2] = static_cast<char>(date.month);
  bytes[3] = static_cast<char>(date.day);
  putLe(bytes, 4, records, 4);
  putLe(bytes, 8, headerLength, 2);
  putLe(bytes, 10, recordLength, 2);
  bytes[29] = 0x26;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TableField& field = fields[i];
    const std::size_t at = 32 + 32 * i;
    // At most 10 characters are copied, so the eleventh byte stays NUL and ends the name.
    std::copy_n(field.name.begin(), std::min<std::size_t>(field.name.size(), 10),
                bytes.begin() + static_cast<long>(at));
    bytes[at + 11] = field.type;
    bytes[at + 16] = static_cast<char>(field.length);
    bytes[at + 17] = static_cast<char>(field.decimals);
  }
  bytes.back() = '\x0D';
  return bytes;
}

void appendDbfValue(std::string& out, const TableField& field, std::string_view value) {
  // Cutting keeps every record the same width and `pad` from wrapping. In a field of 5, "12"
  // becomes "   12" as a number and "12   " as text.
  value = value.substr(0, field.length);
  const std::size_t pad = field.length - value.size();
  if (field.type == 'N' || field.type == 'F') {
    out.append(pad, ' ');
    out += value;
  } else {
    out += value;
    out.append(pad, ' ');
  }
}

std::string encodeDbf(std::span<const TableField> fields,
                      std::span<const std::vector<std::string>> records, TableDate date) {
  std::string bytes = dbfHeader(fields, static_cast<std::uint32_t>(records.size()), date);
  for (const auto& record : records) {
    bytes += ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A record with too few values gets blank fields for the rest.
      appendDbfValue(bytes, fields[i], i < record.size() ? std::string_view(record[i]) : "");
    }
  }
  bytes += kDbfEnd;
  return bytes;
}

Status DbfFileWriter::begin(std::span<const TableField> fields) {
  fields_.assign(fields.begin(), fields.end());
  file_.buffer() += dbfHeader(fields_, 0, date_);
  return file_.written();
}

// `fields` must be as many as begin() was given: a header of another length would not end where
// the records start.
Status DbfFileWriter::finish(std::span<const TableField> fields, std::uint32_t records) {
  file_.buffer() += kDbfEnd;
  return file_.writeAt(0, dbfHeader(fields, records, date_));
}

}  // namespace trenazher::bank
