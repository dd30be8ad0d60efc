/*
 * Builds dBASE III tables as byte strings for tests and opens them from memory. dbfBytes lays out
 * header, field descriptors and records in one go, with the lengths in the header computed from
 * the fields; sessionTableBytes feeds it a ready set of fields. The little-endian helpers serve
 * both the header and tests that alter a finished table.
 */
#include "testing/dbf_bytes.h"

#include <memory>

#include "base/little_endian.h"
#include "question_table/random_access_source.h"

namespace trenazher::testing {

void putLe16(std::string& bytes, std::size_t at, std::uint16_t value) {
  base::writeLittle(bytes, at, 2, value);
}

void putLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  base::writeLittle(bytes, at, 4, value);
}

std::string dbfBytes(std::span<const FixtureField> fields, std::span<const FixtureRecord> records,
                     const FixtureStamp& stamp) {
  // Starts at 1 for the deletion mark that leads each record.
  std::size_t recordLength = 1;
  for (const auto& field : fields) recordLength += field.length;
  const std::size_t headerLength = 32 + 32 * fields.size() + 1;

  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = static_cast<char>(stamp.yearSince1900);
  bytes[2] = static_cast<char>(stamp.month);
  bytes[3] = static_cast<char>(stamp.day);
  putLe32(bytes, 4, static_cast<std::uint32_t>(records.size()));
  putLe16(bytes, 8, static_cast<std::uint16_t>(headerLength));
  putLe16(bytes, 10, static_cast<std::uint16_t>(recordLength));
  bytes[29] = static_cast<char>(stamp.codePageMark);
  for (const auto& field : fields) {
    std::string descriptor(32, '\0');
    // The name must be short enough to end before byte 11, where the type goes.
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    descriptor[17] = static_cast<char>(field.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const auto& record : records) {
    bytes += record.deleted ? '*' : ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A record with fewer values than fields gets blanks for the rest; surplus values are
      // ignored.
      std::string value = i < record.values.size() ? record.values[i] : "";
      // Cut before padding: a longer value would make the unsigned subtraction below wrap around,
      // and would shift all that follows it.
      value.resize(std::min<std::size_t>(value.size(), fields[i].length));
      const std::string pad(fields[i].length - value.size(), ' ');
      // In a width of 3 the number "2" becomes two blanks and "2"; as text it would be "2" and two
      // blanks.
      bytes += fields[i].type == 'N' ? pad + value : value + pad;
    }
  }
  bytes += '\x1A';
  return bytes;
}

Result<question_table::DbfReader> openBytes(const std::string& bytes, std::string name) {
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  return question_table::DbfReader::open(std::make_unique<question_table::RandomAccessMemory>(view),
                                         std::move(name));
}

// Fourteen text fields of 10 and one digit make records of 142 bytes after a 513-byte header, so a
// count of 2 gives 513 + 284 + 1 = 798 bytes. A count of 0 gives a table without records.
std::string sessionTableBytes(int count) {
  std::vector<FixtureField> fields;
  for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
                           "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5", "PICT"}) {
    fields.push_back({name, 'C', 10});
  }
  fields.push_back({"RNQ", 'N', 1});
  std::vector<FixtureRecord> records;
  for (int i = 1; i <= count; ++i) {
    FixtureRecord record;
    record.values.assign(fields.size(), "");
    record.values[0] = "Q" + std::to_string(i);
    // Index 14 is RNQ, added after the fourteen text fields; a change to the list above moves it.
    record.values[14] = "1";
    records.push_back(record);
  }
  return dbfBytes(fields, records);
}

}  // namespace trenazher::testing
