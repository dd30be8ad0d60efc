#pragma once
// Small dBASE III tables built byte by byte for the tests, laid out as the format says, so that
// a test can then damage exactly the byte it is about.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "question_table/dbf_reader.h"

namespace trenazher::testing {

struct FixtureField {
  std::string name;
  char type = 'C';
  std::uint8_t length = 1;
  std::uint8_t decimals = 0;
};

struct FixtureRecord {
  std::vector<std::string> values;  // character values left-aligned, numbers right-aligned
  bool deleted = false;
};

// What a fixture's header says besides the layout: the date of the last change and the code
// page mark (byte 29).
struct FixtureStamp {
  std::uint8_t yearSince1900 = 124;  // 2024-05-17
  std::uint8_t month = 5;
  std::uint8_t day = 17;
  std::uint8_t codePageMark = 0x26;
};

// Header (version 0x03, record count, lengths), descriptors, 0x0D, records, 0x1A.
std::string dbfBytes(std::span<const FixtureField> fields, std::span<const FixtureRecord> records,
                     const FixtureStamp& stamp = {});

void putLe16(std::string& bytes, std::size_t at, std::uint16_t value);
void putLe32(std::string& bytes, std::size_t at, std::uint32_t value);

// Opens bytes in memory; `bytes` must outlive the reader.
Result<question_table::DbfReader> openBytes(const std::string& bytes, std::string name = "t.dbf");

// A table with the fifteen fields of a question session and `count` records, each numbered in
// QWEST1 ("Q1", "Q2", ...).
std::string sessionTableBytes(int count);

}  // namespace trenazher::testing
