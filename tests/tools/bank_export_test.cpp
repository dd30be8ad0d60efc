// trenazher-bank export: the fast writers against the plain composition of the cell writers,
// over random tables whose texts hold every byte (quotes, commas, line breaks, control bytes,
// leading and trailing spaces), in each code page.
#include "tools/bank/export/bank_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "question_table/random_access_source.h"
#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/json.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {
namespace {

// What export writes, the slow way: every text converted, then quoted or escaped.
std::string referenceCsv(question_table::DbfReader& reader, const CodePage& page) {
  std::string out;
  std::string line;
  for (const question_table::DbfField& field : reader.fields()) {
    if (!line.empty()) line += ',';
    appendCsvCell(line, decodeText(page, fieldSpec(field)));
  }
  out += line + "\r\n";
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    EXPECT_TRUE(reader.readRecord(n, record));
    line.clear();
    for (std::size_t i = 0; i < reader.fields().size(); ++i) {
      if (i > 0) line += ',';
      const question_table::DbfField& field = reader.fields()[i];
      appendCsvCell(line, exportedText(field, question_table::fieldBytes(record, field), page));
    }
    out += (line.empty() ? "\"\"" : line) + "\r\n";
  }
  return out;
}

std::string referenceJsonValues(question_table::DbfReader& reader, const CodePage& page) {
  std::string out;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    EXPECT_TRUE(reader.readRecord(n, record));
    for (const question_table::DbfField& field : reader.fields()) {
      appendJsonString(out, decodeText(page, field.name));
      out += ": ";
      const std::string value =
          exportedText(field, question_table::fieldBytes(record, field), page);
      appendJsonString(out, value);
      out += '\n';
    }
  }
  return out;
}

// The values of an exported JSON document, read back, in the reference's form (numbers as
// strings, null as an empty string).
std::string jsonValuesOf(const std::string& utf8) {
  auto parsed = parseJson(utf8);  // ASCII and UTF-8 bytes pass through as they are
  if (!parsed) return "not JSON: " + parsed.error().message();
  std::string out;
  for (const JsonValue& record : parsed->items[1].items) {
    for (std::size_t k = 0; k < record.keys.size(); ++k) {
      appendJsonString(out, record.keys[k]);
      out += ": ";
      appendJsonString(out, record.items[k].text);
      out += '\n';
    }
  }
  return out;
}

std::string randomTable(std::mt19937& random) {
  const std::vector<TableField> fields = {
      {"Q", 'C', 12}, {"RNQ", 'N', 5, 1}, {"NOTE", 'C', 1}, {"L", 'L', 1}, {"W", 'C', 40}};
  // Bytes that matter to the writers are drawn more often than the others.
  const std::string special = ",\"\r\n\\ \t\x01\x1F\x7F";
  std::vector<std::vector<std::string>> records(50);
  for (auto& record : records) {
    for (const TableField& field : fields) {
      std::string value;
      const int length = static_cast<int>(random() % (field.length + 1u));
      for (int i = 0; i < length; ++i) {
        value += random() % 3 == 0 ? special[random() % special.size()]
                                   : static_cast<char>(random() % 256);
      }
      record.push_back(value);
    }
  }
  return encodeDbf(fields, records, {2024, 5, 17});
}

TEST(ExportFastPath, WritesWhatTheCellWritersWrite) {
  std::mt19937 random(16);
  for (int table = 0; table < 40; ++table) {
    const std::string bytes = randomTable(random);
    for (const CodePage* page : {&cp866Page(), &windows1251Page()}) {
      auto reader = question_table::DbfReader::open(
          std::make_unique<question_table::RandomAccessMemory>(
              std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
          "T.DBF");
      ASSERT_TRUE(reader);
      std::string csv;
      StringOutput csvOut(csv);
      ASSERT_TRUE(exportCsv(*reader, csvOut, *page));
      EXPECT_EQ(csv, referenceCsv(*reader, *page)) << "table " << table << " " << page->name;

      std::string json;
      StringOutput jsonOut(json);
      ASSERT_TRUE(exportJson(*reader, jsonOut, *page));
      EXPECT_EQ(jsonValuesOf(json), referenceJsonValues(*reader, *page))
          << "table " << table << " " << page->name;
    }
  }
}

}  // namespace
}  // namespace trenazher::bank
