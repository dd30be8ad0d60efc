/*
 * Builds a whole table in one string: a 32-byte header, a 32-byte descriptor for each field, the
 * mark 0x0D, the records and the end mark 0x1A. The lengths are worked out first, because the
 * header states them ahead of the data they measure.
 */
#include "tools/bank/dbf_writer.h"

namespace trenazher::bank {
namespace {

// Lowest byte first, whatever the machine's own order: 300 in 2 bytes is 2C 01.
void putLe(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace

std::string encodeDbf(std::span<const TableField> fields,
                      std::span<const std::vector<std::string>> records, TableDate date) {
  // The 1 is the deletion flag, the space written before each record's values.
  std::uint32_t recordLength = 1;
  for (const TableField& field : fields) recordLength += field.length;
  const auto headerLength = static_cast<std::uint32_t>(32 + 32 * fields.size() + 1);

  std::string bytes(32, '\0');
  bytes.reserve(headerLength + records.size() * recordLength + 1);
  bytes[0] = 0x03;
  bytes[1] = static_cast<char>(date.year - 1900);
  bytes[2] = static_cast<char>(date.month);
  bytes[3] = static_cast<char>(date.day);
  putLe(bytes, 4, static_cast<std::uint32_t>(records.size()), 4);
  putLe(bytes, 8, headerLength, 2);
  putLe(bytes, 10, recordLength, 2);
  bytes[29] = 0x26;
  for (const TableField& field : fields) {
    std::string descriptor(32, '\0');
    // At most 10 characters are copied, so byte 10 stays zero and ends the name; replacing as many
    // bytes as are put in keeps the descriptor at 32.
    descriptor.replace(0, std::min<std::size_t>(field.name.size(), 10), field.name, 0, 10);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    descriptor[17] = static_cast<char>(field.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const auto& record : records) {
    bytes += ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A missing value becomes blanks and a long one is cut, without which the pad length below
      // would wrap round.
      const std::string_view value =
          (i < record.size() ? std::string_view(record[i]) : std::string_view())
              .substr(0, fields[i].length);
      const std::string pad(fields[i].length - value.size(), ' ');
      const bool number = fields[i].type == 'N' || fields[i].type == 'F';
      bytes += number ? pad : "";
      bytes += value;
      bytes += number ? "" : pad;
    }
  }
  bytes += '\x1A';
  return bytes;
}

}  // namespace trenazher::bank
