// Reads the bytes as a question table and walks every record and every field, the way a session
// and trenazher-bank do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/question_table/dbf_reader.h"
#include "app/question_table/question_table.h"
#include "app/question_table/random_access_source.h"
#include "app/question_table/session_layout.h"

using namespace trenazher::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto opened =
      DbfReader::open(std::make_unique<RandomAccessMemory>(std::span(data, size)), "fuzz.dbf");
  if (!opened) return 0;
  QuestionTable table(std::move(*opened));
  (void)checkSessionLayout(table);

  std::vector<std::string> names;
  for (const DbfField& field : table.reader().fields()) names.push_back(field.name);
  for (std::string_view name : kSessionFields) names.emplace_back(name);
  for (table.goFirst(); !table.atEnd(); table.skip(1)) {
    for (const std::string& name : names) {
      (void)table.fieldText(name);
      (void)table.fieldNumber(name);
    }
  }
  for (int i = 0; i < 3; ++i) advance(table);
  for (int i = 0; i < 3; ++i) stepBack(table);
  table.goLast();
  (void)table.fieldText("QWEST1");
  return 0;
}
