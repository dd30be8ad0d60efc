// Reads the bytes as a question table and walks every record and every field, the way a session
// and trenazher-bank do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "question_table/dbf_reader.h"
#include "question_table/question_table.h"
#include "question_table/random_access_source.h"
#include "question_table/session_layout.h"

using namespace trenazher;

// Bytes that do not open as a table are an ordinary outcome and return 0; a failure shows only as
// a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto opened = question_table::DbfReader::open(
      std::make_unique<question_table::RandomAccessMemory>(std::span(data, size)), "fuzz.dbf");
  if (!opened) return 0;
  question_table::QuestionTable table(std::move(*opened));
  (void)question_table::checkSessionLayout(table);

  std::vector<std::string> names;
  for (const question_table::DbfField& field : table.reader().fields()) names.push_back(field.name);
  // The session's names join the table's own, so lookups also meet fields that the input may lack.
  for (std::string_view name : question_table::kSessionFields) names.emplace_back(name);
  for (table.goFirst(); !table.atEnd(); table.skip(1)) {
    for (const std::string& name : names) {
      (void)table.fieldText(name);
      (void)table.fieldNumber(name);
    }
  }
  // The walk above stops at the table's end, so these moves start there, and they run even when
  // the table has fewer than three records.
  for (int i = 0; i < 3; ++i) question_table::advance(table);
  for (int i = 0; i < 3; ++i) question_table::stepBack(table);
  table.goLast();
  (void)table.fieldText("QWEST1");
  return 0;
}
