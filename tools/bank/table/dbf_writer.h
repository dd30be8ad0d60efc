#pragma once
// Writes dBASE III tables: version 0x03, no memo file, code page mark 0x26 (CP866).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace trenazher::bank
