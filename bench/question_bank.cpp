/*
 * Writes a question table of the requested size, then a hundred small pictures beside it. The
 * field list comes first, because the header and each row are laid out from it. Cell contents
 * derive from the record number and the row's length so far, and the header date is fixed, so runs
 * can be repeated.
 */
#include "bench/question_bank.h"

#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "question_table/session_layout.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bench {
namespace {

using namespace base::literals;

int fieldWidth(std::string_view name) {
  if (name == "RNQ") return 1;
  if (name == "PICT") return 12;
  return name.starts_with("VAR") ? 38 : 78;
}

// Words of the texts, in CP866.
const std::string_view kWords[] = {
    "Сколько"_cp866, "будет"_cp866, "если"_cp866,    "\"честно\""_cp866, "вопрос"_cp866,
    "ответ,"_cp866,  "Ёлка"_cp866,  "№"_cp866,       "2 + 2"_cp866,      "Правильно"_cp866,
    "train"_cp866,   "═══"_cp866,   "пример;"_cp866, "Москва"_cp866,     "(вариант)"_cp866,
};

// Joins pseudo-random words and cuts them at 8 to width bytes, so width must exceed 7: seed 63 and
// width 38 give 8 + 63 % 31 = 9. Dropping trailing spaces can shorten the result further.
std::string text(unsigned seed, int width) {
  std::string out;
  const int length = 8 + static_cast<int>(seed % static_cast<unsigned>(width - 7));
  for (unsigned word = seed; static_cast<int>(out.size()) < length;
       word = word * 1103515245 + 12345) {
    if (!out.empty()) out += ' ';
    out += kWords[(word >> 16) % std::size(kWords)];
  }
  out.resize(static_cast<std::size_t>(std::min(length, width)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

bool writeQuestionBank(const std::filesystem::path& path, int records) {
  std::vector<bank::TableField> fields;
  fields.reserve(question_table::kSessionFields.size());
  for (std::string_view name : question_table::kSessionFields) {
    fields.push_back({std::string(name), name == "RNQ" ? 'N' : 'C',
                      static_cast<std::uint8_t>(fieldWidth(name)), 0});
  }
  std::ofstream out(path, std::ios::binary);
  out << bank::dbfHeader(fields, static_cast<std::uint32_t>(records), {2026, 12, 22});
  std::string record;
  for (int r = 0; r < records; ++r) {
    // A leading space is the DBF mark of a record that is not deleted.
    record = " ";
    for (const bank::TableField& field : fields) {
      const auto seed = static_cast<unsigned>(r * 31 + static_cast<int>(record.size()));
      std::string value;
      if (field.name == "RNQ") {
        // Where this gives 1, VAR31 and VAR32 stay empty below, as both depend on r % 3.
        value = std::to_string(1 + r % 3);
      } else if (field.name == "PICT") {
        value = r % 4 == 0 ? "P" + std::to_string(r % 100) + ".PIC" : "";
      } else if (field.name == "ANSW5" && r % 50 == 0) {
        value = "\r\n"_cp866;  // a line break, which CSV quotes
      } else if ((field.name != "VAR31" && field.name != "VAR32") || r % 3 != 0) {
        value = text(seed, field.length);
      }
      bank::appendDbfValue(record, field, value);
    }
    out << record;
  }
  out << bank::kDbfEnd;
  // Each picture 80 x 40 pixels of colour 0, for the 640 x 350 mode: "CGr", mode 4, a spare
  // byte, 10 bytes a row, 40 rows, then the four planes' rows.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The explicit length 8 keeps the zero bytes, the first of which would otherwise end the string;
  // 1600 is 10 x 40 x 4 planes.
  const std::string picture = std::string("CGr\x04\x00\x0A\x28\x00", 8) + std::string(1600, '\0');
  for (int p = 0; p < 100; ++p) {
    std::ofstream(folder / ("P" + std::to_string(p) + ".PIC"), std::ios::binary) << picture;
  }
  // The stream's error state persists, so this also reports a failed open or earlier write of the
  // table.
  return static_cast<bool>(out.flush());
}

}  // namespace trenazher::bench
