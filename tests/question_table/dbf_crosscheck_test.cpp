// Tables written by independent writers (the python dbf module, shapelib) read back value for
// value: fields in shuffled order, names in any letter case, widths 1 to 254, deleted records,
// blank numbers, Russian texts.
#include <shapefil.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "question_table/dbf_reader.h"
#include "question_table/dbf_values.h"

namespace trenazher::question_table {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// One column of a table to be written; width counts bytes in the file, which in CP866 is also the
// number of characters.
struct GeneratedField {
  std::string name;
  char type = 'C';
  int width = 1;
  int decimals = 0;
};

struct GeneratedRecord {
  // Values stand in the order of the table's fields and carry no names. Only numbers may be
  // absent; a text field holds a string, perhaps an empty one.
  std::vector<std::optional<std::string>> values;  // UTF-8 text; number text or none (blank)
  bool deleted = false;
};

struct GeneratedTable {
  std::vector<GeneratedField> fields;
  std::vector<GeneratedRecord> records;
};

// The fifteen session fields and two others, shuffled, with random widths (1 and 254 among
// them), and records of random texts and numbers.
GeneratedTable generateTable(unsigned seed, bool leadingSpaces) {
  // A fixed seed gives the same table on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 random(seed);
  // n must be above zero, or the remainder divides by zero. The result runs from 0 to n - 1.
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  GeneratedTable table;
  for (const char* name :
       {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32", "ANSW1", "ANSW2",
        "ANSW3", "ANSW4", "ANSW5", "PICT", "RNQ", "COST", "NOTE"}) {
    GeneratedField field{name};
    if (field.name == "RNQ" || field.name == "COST") {
      field.type = 'N';
      // COST gets a width of 3 to 15.
      field.width = field.name == "RNQ" ? 1 : 3 + below(13);
      // At most three decimals, and at most width - 3, which leaves room for a sign, a digit and
      // the point: width 4 allows one decimal, as in -9.5.
      field.decimals = field.name == "RNQ" ? 0 : below(std::min(4, field.width - 2));
    } else {
      field.width = 1 + below(254);
    }
    table.fields.push_back(field);
  }
  // Set before the shuffle, while the first two fields are still QWEST1 and QWEST2. Afterwards
  // these places could hold a number field, and its text would no longer suit the width.
  table.fields[0].width = 254;
  table.fields[1].width = 1;
  std::shuffle(table.fields.begin(), table.fields.end(), random);

  // Each entry is one character that CP866 can hold in one byte, though it may take two or three
  // in UTF-8. A text of up to width characters therefore fits its field. The blank is listed twice
  // to come up more often, and the quote exercises the JSON escaping.
  const std::vector<std::string> letters = {"А", "Б", "В",  "Ж", "Щ", "Ы", "Я", "а", "п",
                                            "р", "ё", "Ё",  "я", "№", "═", "A", "z", "0",
                                            "9", ",", "\"", "'", "?", ".", " ", " ", "-"};
  for (int r = 0; r < 40; ++r) {
    GeneratedRecord record;
    record.deleted = below(4) == 0;
    for (const GeneratedField& field : table.fields) {
      if (field.type == 'N') {
        if (below(5) == 0) {
          record.values.emplace_back();
          continue;
        }
        const int fraction = field.decimals;
        // One place is kept for a sign and one for the point if there are decimals: width 10 with
        // 3 decimals leaves 5 whole digits, so sign, digits, point and decimals fill exactly 10.
        // Width 1 comes to zero and is raised to 1, which is why the sign below needs a wider
        // field.
        const int wholeDigits = std::max(1, field.width - fraction - (fraction > 0 ? 1 : 0) - 1);
        std::string text = below(3) == 0 && field.width > 1 ? "-" : "";
        text += std::to_string(1 + below(9));
        // The limit is drawn anew on each pass, which favours short numbers; together with the
        // first digit there are never more than wholeDigits.
        for (int d = 1; d < 1 + below(wholeDigits); ++d) text += std::to_string(below(10));
        if (fraction > 0) {
          text += '.';
          for (int d = 0; d < fraction; ++d) text += std::to_string(below(10));
        }
        record.values.emplace_back(text);
        continue;
      }
      std::string text;
      // The length runs from 0 to the full width, so empty texts and texts without padding both
      // occur.
      const int length = below(field.width + 1);
      for (int c = 0; c < length; ++c) text += letters[below(static_cast<int>(letters.size()))];
      if (!leadingSpaces) {
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
      }
      record.values.emplace_back(text);
    }
    table.records.push_back(record);
  }
  return table;
}

// Escapes only the quote and the backslash, so the text must hold no control characters. Going
// byte by byte is right for UTF-8, whose multibyte characters contain no ASCII bytes.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Builds one object with the path to write to, the fields as arrays of name, type, width and
// decimals, and the records as values plus a deleted flag. A blank number becomes null. Values are
// matched to fields by position alone.
std::string describeAsJson(const GeneratedTable& table, const std::filesystem::path& path) {
  std::string json = "{\"path\": " + jsonString(path.string()) + ", \"fields\": [";
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const GeneratedField& f = table.fields[i];
    json += (i ? ", [" : "[") + jsonString(f.name) + ", \"" + f.type + "\", " +
            std::to_string(f.width) + ", " + std::to_string(f.decimals) + "]";
  }
  json += "], \"records\": [";
  for (std::size_t r = 0; r < table.records.size(); ++r) {
    json += r ? ", {\"values\": [" : "{\"values\": [";
    const GeneratedRecord& record = table.records[r];
    for (std::size_t i = 0; i < record.values.size(); ++i) {
      json += i ? ", " : "";
      json += record.values[i] ? jsonString(*record.values[i]) : "null";
    }
    json += std::string("], \"deleted\": ") + (record.deleted ? "true" : "false") + "}";
  }
  return json + "]}";
}

// QWEST1 -> qwest1, Rnq -> rNQ.
std::string flipCase(std::string name) {
  for (char& c : name) {
    // ASCII letter cases differ in the bit 0x20 alone. Digits must be left out: flipping it in '1'
    // would give a control character.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) c = static_cast<char>(c ^ 0x20);
  }
  return name;
}

// Every value our reader gives equals what was written; names are looked up in another case
// than the one stored.
void expectReadsBack(const GeneratedTable& table, const std::filesystem::path& path) {
  auto opened = DbfReader::openFile(path);
  ASSERT_TRUE(opened) << opened.error().message();
  DbfReader& reader = *opened;
  // Deleted records are counted as well, so record n of the file stays records[n - 1] here.
  ASSERT_EQ(reader.recordCount(), table.records.size());
  // The message is evaluated only if the check fails, and then there is a first note to show.
  EXPECT_TRUE(reader.notes().empty()) << reader.notes()[0].text;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    ASSERT_TRUE(reader.readRecord(n, record));
    const GeneratedRecord& expected = table.records[n - 1];
    EXPECT_EQ(isDeletedRecord(record), expected.deleted) << "record " << n;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      const GeneratedField& f = table.fields[i];
      const DbfField* field = reader.findField(flipCase(f.name));
      ASSERT_NE(field, nullptr) << f.name;
      ASSERT_EQ(field->length, f.width) << f.name;
      const std::string_view stored = fieldBytes(record, *field);
      const std::string where = "record " + std::to_string(n) + " " + f.name;
      if (f.type == 'C') {
        // Converted before padding, because the width counts CP866 bytes; padding the UTF-8 text
        // would come out short for Russian letters.
        std::string want = base::utf8ToCp866(*expected.values[i]).value();
        want.resize(static_cast<std::size_t>(f.width), ' ');
        EXPECT_EQ(stored, want) << where;
      } else if (expected.values[i]) {
        // Compared as numbers, not as text, since a writer may format a value its own way, such as
        // 7.5 against 7.50.
        EXPECT_DOUBLE_EQ(dbfNumberValue(stored), std::strtod(expected.values[i]->c_str(), nullptr))
            << where << " stored \"" << stored << "\"";
      } else {
        EXPECT_EQ(dbfNumberValue(stored), 0.0) << where << " stored \"" << stored << "\"";
      }
    }
  }
}

// Gives each test an empty place for its files. The process id in the name keeps parallel runs
// apart, and TearDown removes the folder even after a failed ASSERT or a skip.
class IndependentWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("dbf_crosscheck_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(IndependentWriter, PythonDbfTablesReadBack) {
  // The file check comes first and spares a shell when there is no interpreter. A failing import
  // also leads to a skip, so the module stays optional.
  if (!std::filesystem::exists(kPython) ||
      std::system((std::string(kPython) + " -c 'import dbf' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << kPython << " with the dbf module (Debian python3-dbf) is not installed";
  }
  for (unsigned seed : {1u, 2u, 3u}) {
    // The dbf module drops leading blanks of a text when it writes it.
    const GeneratedTable table = generateTable(seed, false);
    const auto path = folder_ / ("python" + std::to_string(seed) + ".dbf");
    const auto description = folder_ / "table.json";
    // The temporary stream is closed at the end of this statement, so the description is complete
    // on disk before the script starts. Each seed overwrites it.
    std::ofstream(description) << describeAsJson(table, path);
    const std::string command = std::string(kPython) + " " + TRENAZHER_SOURCE_DIR +
                                "/tests/question_table/write_with_python_dbf.py " +
                                description.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    expectReadsBack(table, path);
  }
}

TEST_F(IndependentWriter, ShapelibTablesReadBack) {
  for (unsigned seed : {4u, 5u}) {
    GeneratedTable table = generateTable(seed, true);
    // Names as shapelib keeps them: Qwest1, rnq, ...
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      // Even fields are lowered whole and odd ones keep their first letter: qwest1, Qwest1. The
      // change is made in the table itself, so the reader is later asked for the flipped form,
      // qWEST1.
      for (std::size_t c = i % 2; c < table.fields[i].name.size(); ++c) {
        char& ch = table.fields[i].name[c];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      }
    }
    const auto path = folder_ / ("shapelib" + std::to_string(seed) + ".dbf");
    DBFHandle handle = DBFCreate(path.c_str());
    ASSERT_NE(handle, nullptr);
    for (const GeneratedField& f : table.fields) {
      ASSERT_GE(DBFAddField(handle, f.name.c_str(), f.type == 'C' ? FTString : FTDouble, f.width,
                            f.decimals),
                0);
    }
    // Shapelib counts records from 0, while our reader counts from 1.
    for (int r = 0; r < static_cast<int>(table.records.size()); ++r) {
      const GeneratedRecord& record = table.records[r];
      for (int i = 0; i < static_cast<int>(table.fields.size()); ++i) {
        const auto& value = record.values[i];
        if (table.fields[i].type == 'C') {
          DBFWriteStringAttribute(handle, r, i, base::utf8ToCp866(*value).value().c_str());
        } else if (value) {
          DBFWriteDoubleAttribute(handle, r, i, std::strtod(value->c_str(), nullptr));
        } else {
          DBFWriteNULLAttribute(handle, r, i);  // shapelib's "*" filling reads as 0
        }
      }
      // Marked after the values, because shapelib refuses to mark a record that does not exist
      // yet, and writing its first value creates it.
      if (record.deleted) DBFMarkRecordDeleted(handle, r, 1);
    }
    // Closing writes out the last record and the final header, so it must come before the table is
    // read.
    DBFClose(handle);
    expectReadsBack(table, path);
  }
}

}  // namespace
}  // namespace trenazher::question_table
