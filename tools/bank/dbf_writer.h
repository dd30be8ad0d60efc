#pragma once
// Writes dBASE III tables: version 0x03, no memo file, code page mark 0x26 (CP866).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trenazher::bank {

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

// Record values in CP866, each at most its field's length: numbers (N, F) are right-aligned,
// everything else left-aligned, both padded with spaces. The caller has checked that the
// header and the records fit the format's 16-bit lengths.
std::string encodeDbf(std::span<const TableField> fields,
                      std::span<const std::vector<std::string>> records, TableDate date);

}  // namespace trenazher::bank
