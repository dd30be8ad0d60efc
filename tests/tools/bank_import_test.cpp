// trenazher-bank import: what it makes of a CSV or JSON source, what it refuses and where, and
// that export, import and export again give the same text.
#include "tools/bank/import/bank_import.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "question_table/dbf_reader.h"
#include "testing/cp866_text.h"
#include "tools/bank/export/bank_export.h"
#include "tools/bank/sources/json.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {
namespace {

// The message of a failed import; empty when it succeeded.
std::optional<std::string> failureOf(const Status& status) {
  if (status) return std::nullopt;
  return status.error().message();
}

// The round-trip test looks for this year in the table it rebuilds; the table it starts from is
// dated 1995, so a date carried over from there would be noticed.
constexpr TableDate kDate{2024, 5, 17};

using testing::cp866;

// The fields built from a UTF-8 source as "NAME:T:LENGTH[:DECIMALS]", or its problems.
std::string buildFrom(SourceFormat format, std::string_view utf8, BuiltTable* built = nullptr,
                      const SourceOptions& options = {}) {
  // Fields and problems come back through the same string, so a table of cases needs one expected
  // text whichever way the import goes.
  auto table = buildTable(format, utf8, options);
  if (!table) return table.error().message();
  std::string columns;
  for (const TableField& field : table->fields) {
    if (!columns.empty()) columns += ',';
    columns += field.name + ":" + field.type + ":" + std::to_string(field.length);
    // Decimals are left out when there are none: a whole number reads "RNQ:N:1", one with two
    // decimals "COST:N:6:2".
    if (field.decimals > 0) columns += ":" + std::to_string(field.decimals);
  }
  // Filled only on success; after a failure the caller's table is as it was, so tests check the
  // returned text with ASSERT before they look at the records.
  if (built != nullptr) *built = *table;
  return columns;
}

struct BuildCase {
  const char* name;
  // The format decides how positions come out: a CSV problem is placed by line and record, while
  // many JSON ones have a line and column only.
  SourceFormat format;
  std::string source;
  std::string expected;  // the fields, or "line L, column C: reason"
};
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr SourceFormat kCsv = SourceFormat::kCsv;
constexpr SourceFormat kJson = SourceFormat::kJson;

// Must stay above the tables of cases that use it: objects at namespace scope in one file are
// initialized in the order they are written.
const std::string kNotUtf8 =
    "not UTF-8 text; it looks like CP866: give --encoding CP866, or save the source as UTF-8";

// Lengths are measured where the header gives none: 1.5 and -12.25 need six characters and two
// decimals, so COST becomes N:6:2. A header's length is a firm limit for NOTE and RNQ, whose
// longer values are refused, but QWEST1 and VAR11 grow past theirs: C:3 with "abcd" becomes C:4.
// Columns count characters, not bytes: the emoji after "Ёлка " is at column 6, although it starts
// at byte 10. Fields that JSON records bring are added in the order they first appear.
const BuildCase kBuildCases[] = {
    // Bytes a lax UTF-8 decoder would take for '/', '"' or a character, in a cell and a string.
    {"CsvOverlongSlashRefused", kCsv, "A\r\nx\xC0\xAF\r\n",
     "line 2 (record 1), column 2: " + kNotUtf8},
    {"CsvSurrogateRefused", kCsv, "A\r\nx\xED\xA0\x80\r\n",
     "line 2 (record 1), column 2: " + kNotUtf8},
    {"JsonOverlongQuoteRefused", kJson, "{\"records\": [{\"A\": \"x\xC0\xA2\"}]}",
     "line 1, column 22: " + kNotUtf8},
    {"JsonThreeByteOverlongRefused", kJson, "{\"records\": [{\"A\": \"x\xE0\x80\xAF\"}]}",
     "line 1, column 22: " + kNotUtf8},
    {"JsonAboveTheLastCodePointRefused", kJson, "{\"records\": [{\"A\": \"\xF4\x90\x80\x80\"}]}",
     "line 1, column 21: " + kNotUtf8},
    {"LengthsFromTheLongestValues", kCsv, "QWEST1,RNQ,COST:N\r\nабв,1,1.5\r\nx,2,-12.25\r\n",
     "QWEST1:C:3,RNQ:N:1,COST:N:6:2"},
    {"LengthsFromTheHeader", kCsv, "QWEST1:C:78,RNQ:N:2,COST:N:6:2\r\nx,1,1\r\n",
     "QWEST1:C:78,RNQ:N:2,COST:N:6:2"},
    {"TrailingBlanksDoNotCount", kCsv, "A\r\nab   \r\n", "A:C:2"},
    {"EmptyColumnIsOneWide", kCsv, "A,RNQ\r\n,\r\n", "A:C:1,RNQ:N:1"},
    {"NameKeptTypeInAnyCase", kCsv, "qwest1:c:4", "qwest1:C:4"},
    {"DateAndLogicalWidths", kCsv, "D1:D,L1:L\r\n20240517,T\r\n", "D1:D:8,L1:L:1"},
    {"NoHeaderRow", kCsv, "", "line 1, column 1: no header row naming the fields"},
    {"ValueLongerThanItsField", kCsv, "QWEST1,NOTE:C:3\r\nx,abcd\r\n",
     "line 2 (record 1), column 3: NOTE: 4 characters, longer than the field's 3: make the "
     "header's NOTE:C:3 "
     "(line 1, column 8) NOTE:C:4, or shorten the text"},
    {"ScreenLineWidensPastItsHeader", kCsv, "QWEST1:C:3,VAR11:C:5\r\nabcd,1. x\r\nab,1. xyz\r\n",
     "QWEST1:C:4,VAR11:C:6"},
    {"ScreenLineKeepsAWiderHeader", kCsv, "QWEST1:C:60\r\nabcd\r\n", "QWEST1:C:60"},
    {"NumberLongerThanItsField", kJson, R"({"fields": ["RNQ:N:1"], "records": [{"RNQ": 12}]})",
     "line 1 (record 1), column 45: RNQ: 2 characters, longer than the field's 1: make the "
     "header's RNQ:N:1 "
     "(line 1, column 13) RNQ:N:2, or shorten the text"},
    {"CharacterValueOver254", kCsv, "QWEST1\r\n" + std::string(255, 'z'),
     "line 2 (record 1), column 1: QWEST1: 255 characters; a field of type C holds at most 254"},
    {"RnqNotANumber", kCsv, "QWEST1,RNQ\r\nx,l\r\n",
     "line 2 (record 1), column 3: RNQ: 'l' is not a number"},
    {"NumberWithExponent", kCsv, "N1:N\r\n1e5\r\n",
     "line 2 (record 1), column 1: N1: '1e5' is not a number"},
    {"RowWithTooFewCells", kCsv, "A,B\r\nx\r\n",
     "line 2 (record 1), column 1: the row has 1 cells, the header row 2: give every field a cell, "
     "an empty "
     "one where it is blank"},
    {"NameWithASpace", kCsv, "QWEST 1",
     "line 1, column 1: field name 'QWEST 1' is not 1 to 10 letters, digits and _ after a letter"},
    {"NameTooLong", kCsv, "ABCDEFGHIJK",
     "line 1, column 1: field name 'ABCDEFGHIJK' is not 1 to 10 letters, digits and _ after a "
     "letter"},
    {"SameNameInOtherCase", kCsv, "rnq,RNQ", "line 1, column 5: two fields are named RNQ"},
    {"MemoType", kCsv, "A:M",
     "line 1, column 1: field A: type M is not one this tool writes (C, N, F, D or L)"},
    {"DecimalsOnCharacterField", kCsv, "A:C:5:2",
     "line 1, column 1: field A: only a numeric field has decimals"},
    {"DecimalsDoNotFit", kCsv, "A:N:2:1",
     "line 1, column 1: field A: 1 decimals do not fit a length of 2"},
    {"LengthNotANumber", kCsv, "A:C:x", "line 1, column 1: field length 'x' is not a number"},
    {"LengthTooLarge", kCsv, "A:C:300",
     "line 1, column 1: field A: a length of 300 is not one a field of type C can have"},
    {"TooManyParts", kCsv, "A:C:5:0:9",
     "line 1, column 1: a field is NAME[:TYPE[:LENGTH[:DECIMALS]]], not 'A:C:5:0:9'"},
    {"CharacterWithoutCp866Form", kCsv, "A\r\nok\r\nЁлка 🎄\r\n",
     "line 3 (record 2), column 6: '🎄' (U+1F384) has no CP866 form"},

    {"JsonFieldsAsObjectsAndSpecs", kJson,
     R"({"fields": [{"name": "QWEST1", "type": "C", "length": 10}, "RNQ:N:2"],
         "records": [{"QWEST1": "x", "RNQ": 1}, {"rnq": null}]})",
     "QWEST1:C:10,RNQ:N:2"},
    {"JsonFieldsFromTheRecords", kJson,
     R"({"records": [{"QWEST1": "ab", "RNQ": 2}, {"PICT": "P.PIC"}]})",
     "QWEST1:C:2,RNQ:N:1,PICT:C:5"},
    {"JsonUnknownKey", kJson, R"({"record": []})",
     "line 1, column 12: the source has no \"record\" (it has \"fields\" and \"records\")"},
    {"JsonNoRecords", kJson, R"({"fields": []})",
     "line 1, column 1: the source has no \"records\""},
    {"JsonRecordNotAnObject", kJson, R"({"records": [["x"]]})",
     "line 1, column 14: a record is an object of field names and values"},
    {"JsonUnknownField", kJson, R"({"fields": ["A"], "records": [{"B": "x"}]})",
     "line 1 (record 1), column 37: no field is named 'B'"},
    {"JsonFieldTwiceInARecord", kJson, R"({"records": [{"A": "x", "a": "y"}]})",
     "line 1, column 30: field A appears twice in the record"},
    {"JsonLogicalValue", kJson, R"({"records": [{"A": true}]})",
     "line 1, column 20: a field's value is a text, a number or null"},
    {"JsonFieldWithoutName", kJson, R"({"fields": [{"type": "C"}], "records": []})",
     "line 1, column 13: the field has no \"name\""},
};

// Parameterized tests run under the suite name Cases/ImportBuild. The plain TEST(ImportBuild, ...)
// below therefore form a suite of their own, and gtest does not see two fixture classes in one
// suite.
class ImportBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(ImportBuild, GivesTheFieldsOrTheFirstError) {
  // The same comparison covers both outcomes, so a case that should fail but builds a table shows
  // the fields it got.
  EXPECT_EQ(buildFrom(GetParam().format, GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportBuild, ::testing::ValuesIn(kBuildCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The 15 fields of a whole question. A row under it needs 14 commas, with RNQ after the last of
// them; a row with one comma more or less is told as a wrong number of cells before anything about
// its RNQ.
const std::string kQuestionHeader =
    "QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,PICT,RNQ\r\n";

// What a teacher's source gets from import: every problem at once, each at its cell, with what
// to do; or, read as it should be, the fields.
struct MessageCase {
  const char* name;
  std::string source;  // bytes
  // With default options the source is read as UTF-8 and the separator is found from the header
  // row.
  SourceOptions options;
  std::string expected;
};
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

// Reads the source as bytes of this page; everything else stays at its default.
SourceOptions inPage(const CodePage& page) {
  SourceOptions options;
  options.page = page;
  return options;
}
SourceOptions withSeparator(char separator) {
  SourceOptions options;
  options.separator = separator;
  return options;
}
// With this set, a question line wider than the screen and an RNQ beyond the variants no longer
// stop the import, as FaultsKeptWhenTold shows.
SourceOptions keepingFaults() {
  SourceOptions options;
  options.keepFaults = true;
  return options;
}

const MessageCase kMessageCases[] = {
    {"EveryProblemOfTheSourceInOneRun",
     kQuestionHeader +                                      //
         "Два варианта,,да,,нет,,,,,,,,,,3\r\n" +           // line 2: RNQ 3 of 2
         "Три,,а,,б,,в,,,,,,,,2\r\n" +                      // line 3: good
         "Без ответа,,а,,б,,,,,,,,,, \r\n" +                // line 4: blank RNQ
         "Короткая строка\r\n" +                            // line 5: one cell
         std::string(81, 'x') + ",,а,,б,,в,,,,,,,,4\r\n" +  // line 6: too wide, RNQ 4 of 3
         "Дробь,,а,,б,,,,,,,,,,x\r\n",                      // line 7: no number
     {},
     "line 2 (record 1), column 32: RNQ: 3, but the question has 2 variants: give 1 to 2\n"
     "line 4 (record 3), column 27: RNQ is blank: give the number of the right variant (1 to 2)\n"
     "line 5 (record 4), column 1: the row has 1 cells, the header row 15: give every field a "
     "cell, an empty "
     "one where it is blank\n"
     "line 6 (record 4), column 1: QWEST1: 81 characters, wider than the 80-column screen: shorten "
     "it, or "
     "carry the rest on to the next line's field\n"
     "line 6 (record 4), column 99: RNQ: 4, but the question has 3 variants: give 1 to 3\n"
     "line 7 (record 5), column 22: RNQ: 'x' is not a number"},
    {"RightVariantWithAFraction",
     kQuestionHeader + "В,,а,,б,,в,,,,,,,,1.5\r\n",
     {},
     "line 2 (record 1), column 19: RNQ: 1.5, but the question has 3 variants: give 1 to 3"},
    {"FaultsKeptWhenTold", kQuestionHeader + std::string(81, 'x') + ",,1. а,,2. б,,,,,,,,,,3\r\n",
     keepingFaults(),
     "QWEST1:C:81,QWEST2:C:1,VAR11:C:4,VAR12:C:1,VAR21:C:4,VAR22:C:1,VAR31:C:1,VAR32:C:1,"
     "ANSW1:C:1,ANSW2:C:1,ANSW3:C:1,ANSW4:C:1,ANSW5:C:1,PICT:C:1,RNQ:N:1"},
    {"SemicolonsFoundFromTheHeaderRow",
     "QWEST1;RNQ\r\n\"Да; нет\";1\r\nДа, нет;2\r\n",
     {},
     "QWEST1:C:7,RNQ:N:1"},
    {"SemicolonsGiven", "QWEST1\r\nДа, нет\r\n", withSeparator(';'), "QWEST1:C:7"},
    {"CommasGivenOverAHeaderOfSemicolons", "QWEST1;RNQ\r\nx\r\n", withSeparator(','),
     "line 1, column 1: field name 'QWEST1;RNQ' is not 1 to 10 letters, digits and _ after a "
     "letter"},
    {"BothSeparatorsInTheHeaderRow",
     "QWEST1,RNQ;PICT\r\n",
     {},
     "line 1, column 1: the header row has both commas and semicolons between its cells: give "
     "--separator ';' or --separator ','"},
    {"RowOfSemicolonsUnderAHeaderOfCommas",
     "QWEST1,RNQ\r\nВопрос;1\r\n",
     {},
     "line 2 (record 1), column 1: the row has 1 cells, the header row 2: give every field a cell, "
     "an empty "
     "one where it is blank (if its cells are separated by semicolons, so must the header's be, "
     "or give --separator ';')"},
    {"NoHeaderRow",
     "Что такое: тре-угольник.,,три угла,,четыре угла,,,,,,,,,,1\r\n",
     {},
     "line 1, column 1: the first row is not a header row: 'Что такое: тре-угольник.' is no "
     "field name; the header row names the fields, e.g. "
     "QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,PICT,RNQ"},
    {"NoHeaderRowOfSemicolons",
     "Вопрос;;да;;нет;;;;;;;;;;1\r\n",
     {},
     "line 1, column 1: the first row is not a header row: 'Вопрос' is no field name; the header "
     "row names the fields, e.g. "
     "QWEST1;QWEST2;VAR11;VAR12;VAR21;VAR22;VAR31;VAR32;ANSW1;ANSW2;ANSW3;ANSW4;ANSW5;PICT;RNQ"},
    {"Windows1251NamedWithItsOption",
     "QWEST1\r\n\xC2\xEE\xEF\xF0\xEE\xF1\r\n",
     {},  // Вопрос
     "line 2 (record 1), column 1: not UTF-8 text; it looks like Windows-1251, as a Russian "
     "spreadsheet "
     "saves CSV: give --encoding CP1251, or save the source as UTF-8"},
    {"Windows1251Read", "QWEST1;RNQ\r\n\xC2\xEE\xEF\xF0\xEE\xF1 \xB9 1;1\r\n",  // Вопрос № 1
     inPage(windows1251Page()), "QWEST1:C:10,RNQ:N:1"},
    {"Cp866Read", "QWEST1\r\n\x82\xAE\xAF\xE0\xAE\xE1\r\n", inPage(cp866Page()), "QWEST1:C:6"},
    {"ByteTheCodePageLacks", "QWEST1\r\nab\x98\r\n", inPage(windows1251Page()),
     "line 2 (record 1), column 3: byte 0x98 is no character in Windows-1251"},
    {"CharacterWithoutCp866Form", "QWEST1\r\nab\x80\r\n", inPage(windows1251Page()),
     "line 2 (record 1), column 3: 'Ђ' (U+0402) has no CP866 form"},
};

class ImportMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ImportMessages, TellEveryProblemWithWhatToDo) {
  const MessageCase& c = GetParam();
  // All these cases are CSV, and only the text matters, so no built table is asked for.
  EXPECT_EQ(buildFrom(kCsv, c.source, nullptr, c.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportMessages, ::testing::ValuesIn(kMessageCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(ImportMessages, ThousandFaultsTellTheFirstTwentyAndTheCount) {
  std::string source = kQuestionHeader;
  // Each row has two variants and 9 as its RNQ, so each brings exactly one problem, and a thousand
  // rows bring a thousand.
  for (int i = 0; i < 1000; ++i) source += "В,,а,,б,,,,,,,,,,9\r\n";
  const std::string told = buildFrom(kCsv, source);
  std::vector<std::string> lines;
  // Each pass adds an empty string and reads a line into it. The read that finds the end has added
  // one too many, so 21 lines leave 22 strings and the last is removed after the loop.
  for (std::istringstream in(told); std::getline(in, lines.emplace_back());) {
  }
  lines.pop_back();
  // Twenty problems and the line with the count. It has to hold before the lines are indexed
  // below.
  ASSERT_EQ(lines.size(), 21u) << told;
  EXPECT_EQ(lines[0],
            "line 2 (record 1), column 18: RNQ: 9, but the question has 2 variants: give 1 to 2");
  EXPECT_EQ(lines[19],
            "line 21 (record 20), column 18: RNQ: 9, but the question has 2 variants: give 1 to 2");
  EXPECT_EQ(lines[20], "and 980 more problems (1000 in all)");
}

TEST(ImportBuild, SourceInACodePageStoresItsTextsInCp866) {
  // The length alone would not show a missed conversion, since the text has eight bytes in
  // Windows-1251 as well as in CP866. The stored bytes are therefore compared too.
  BuiltTable built;
  ASSERT_EQ(buildFrom(kCsv, "QWEST1\r\n\xC2\xEE\xEF\xF0\xEE\xF1 \xB9\r\n", &built,
                      inPage(windows1251Page())),
            "QWEST1:C:8");
  EXPECT_EQ(built.records.at(0), (std::vector<std::string>{cp866("Вопрос №")}));
}

TEST(ImportBuild, StoresTextsAsCp866AndNumbersTrimmed) {
  BuiltTable built;
  // Trailing blanks are dropped from a text but leading ones belong to it: two spaces and six
  // letters make C:8. A number loses its blanks on both sides, so "  2 " is stored as "2" and is
  // one wide.
  ASSERT_EQ(buildFrom(kCsv, "QWEST1,RNQ\r\n  Вопрос  ,  2 \r\n", &built), "QWEST1:C:8,RNQ:N:1");
  ASSERT_EQ(built.records.size(), 1u);
  EXPECT_EQ(built.records[0], (std::vector<std::string>{cp866("  Вопрос"), "2"}));
}

class BankFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep the folder apart from other tests and from other runs
    // at the same time.
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_import_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write(const std::filesystem::path& path, std::string_view bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // method returns and can be opened by an import or another program.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The table as export writes it, or a sentence saying what failed. Returning the failure as text
  // lets callers compare at once, and the reason then shows in the failed comparison.
  std::string exported(const std::filesystem::path& path, SourceFormat format) {
    auto opened = question_table::DbfReader::openFile(path);
    if (!opened) return "cannot open: " + opened.error().message();
    // The output object appends to this string, so the string is declared first and outlives it.
    std::string text;
    StringOutput out(text);
    auto& reader = *opened;
    if (Status done = format == kCsv ? exportCsv(reader, out) : exportJson(reader, out); !done) {
      return "cannot export: " + done.error().message();
    }
    return text;
  }

  std::filesystem::path folder_;
};

// Texts that CSV and JSON must quote or escape, leading and trailing blanks, control bytes,
// blank and signed numbers, a date, a logical, a deleted record and a record of blanks.
std::string trickyTable() {
  // One character field for the difficult texts, two numeric fields, a date, a logical, and a
  // field with a name in lower case, which must come back in lower case.
  const std::vector<TableField> fields = {{"QWEST1", 'C', 24}, {"COST", 'N', 6, 2},
                                          {"RNQ", 'N', 2},     {"WHEN", 'D', 8},
                                          {"OK", 'L', 1},      {"note", 'C', 3}};
  // The text with a NUL in it is built with its length of 10, because the literal alone would end
  // at the NUL. There are no VAR fields, so the RNQ values -3, 12 and blank are expected to pass,
  // although import holds RNQ to the number of variants where a question has them.
  const std::vector<std::vector<std::string>> records = {
      {cp866("  два пробела впереди"), "1.50", "1", "20240517", "T", "a,b"},
      {cp866("\"кавычки\", запятая"), "", "", "", "", ""},
      {cp866("строка\r\nперенос ═"), "-3.00", "-3", "", "F", "\t"},
      {std::string("NUL\0inside", 10), "0.00", "12", "", "?", "\x01"},
      {"", "", "", "", "", ""},
      {cp866("Ёжик № 5   "), "+1", " 1", "19991231", "t", "}"},
  };
  std::string bytes = encodeDbf(fields, records, {1995, 7, 26});
  // The deletion flag is the first byte of a record. The header takes 32 + 32 * 6 + 1 = 225 bytes
  // and a record 45, so the flag of the third record is at 225 + 2 * 45 = 315. The widths here
  // repeat those of the fields above and must change with them.
  bytes[32 + 32 * fields.size() + 1 + 2 * (1 + 24 + 6 + 2 + 8 + 1 + 3)] = '*';  // record 3
  return bytes;
}

TEST_F(BankFiles, ExportImportExportGivesTheSameTextAndRecords) {
  const auto original = folder_ / "ORIGINAL.DBF";
  write(original, trickyTable());
  for (SourceFormat format : {kCsv, kJson}) {
    const std::string first = exported(original, format);
    const auto source = folder_ / (format == kCsv ? "bank.csv" : "bank.json");
    // Each format gets a table name of its own, because the import below is not allowed to replace
    // an existing file.
    const auto rebuilt = folder_ / (format == kCsv ? "FROMCSV.DBF" : "FROMJSON.DBF");
    write(source, first);
    ASSERT_EQ(failureOf(importBank(source, format, rebuilt, false, kDate)), std::nullopt) << first;
    // Equal texts alone could hide something that export leaves out both times, so the records are
    // compared byte for byte as well.
    EXPECT_EQ(exported(rebuilt, format), first);

    // Record for record the same bytes; only the deletion flags are not carried over.
    auto a = std::move(question_table::DbfReader::openFile(original).value());
    auto b = std::move(question_table::DbfReader::openFile(rebuilt).value());
    // Export writes the record marked as deleted too, so the rebuilt table has as many records as
    // the original.
    ASSERT_EQ(a.recordCount(), b.recordCount());
    std::string ra;
    std::string rb;
    for (std::uint32_t n = 1; n <= a.recordCount(); ++n) {
      ASSERT_TRUE(a.readRecord(n, ra));
      ASSERT_TRUE(b.readRecord(n, rb));
      // substr(1) leaves out the deletion flag: the third record is marked in the original and not
      // in the rebuilt table.
      EXPECT_EQ(ra.substr(1), rb.substr(1)) << "record " << n;
    }
    // The header belongs to the import and not to the original: it carries the dBASE mark of CP866
    // and the year of kDate.
    EXPECT_EQ(b.header().codePageMark, 0x26);
    EXPECT_EQ(b.header().year, 2024);
  }
}

// A table is written as its source is read; a line of the screen that grows past its header's
// length only at the end, after more than the write buffer has gone to the file, starts the
// table again with the length measured, and nothing of the first start is left in it.
TEST_F(BankFiles, ScreenLineGrowingAtTheEndRewritesTheTable) {
  const auto source = folder_ / "bank.csv";
  const auto table = folder_ / "QWEST.DBF";
  constexpr int kRecords = 30000;  // 30 000 records of 42 bytes: past the 1 MB write buffer
  // The header's 40 is enough for all the rows but the last, so the need for 50 is not known until
  // the whole source has been read.
  std::string csv = "QWEST1:C:40,RNQ:N:1\r\n";
  // The rows come back unchanged; only the header row differs, as it names the length that was
  // measured.
  std::string expected = "QWEST1:C:50,RNQ:N:1\r\n";
  for (int n = 1; n <= kRecords; ++n) {
    // The last row is 50 characters long and the others far shorter, which puts the growth as late
    // as it can be.
    const std::string row =
        (n == kRecords ? std::string(50, 'z') : "Question " + std::to_string(n)) + ",1\r\n";
    csv += row;
    expected += row;
  }
  write(source, csv);
  ASSERT_EQ(failureOf(importBank(source, kCsv, table, false, kDate)), std::nullopt);
  // File header, two field descriptors and the byte that ends them, 30000 records of 52 bytes and
  // the end mark: 1560098 bytes. Records left from the first start would make the file longer or
  // shift those after them.
  EXPECT_EQ(std::filesystem::file_size(table), 32u + 2 * 32 + 1 + kRecords * (1 + 50 + 1) + 1);
  EXPECT_EQ(exported(table, kCsv), expected);
}

TEST_F(BankFiles, WritesNothingOverAnExistingTableUnlessTold) {
  const auto source = folder_ / "bank.csv";
  const auto table = folder_ / "QWEST.DBF";
  write(source, "QWEST1,RNQ\r\nВопрос,1\r\n");
  // Not a table at all, so the check below shows that the old bytes were left alone, whatever they
  // are.
  write(table, "precious");
  EXPECT_EQ(failureOf(importBank(source, kCsv, table, false, kDate)),
            table.string() + ": already exists; give --force to replace it");
  EXPECT_EQ(platform::readWholeFile(table, 1 << 20).value(), "precious");
  ASSERT_EQ(failureOf(importBank(source, kCsv, table, true, kDate)), std::nullopt);
  // The whole content is new: the field lengths come from the source's only record, "Вопрос" with
  // six characters and "1" with one.
  EXPECT_EQ(exported(table, kCsv), "QWEST1:C:6,RNQ:N:1\r\nВопрос,1\r\n");
  // No temporary file is left behind, whatever happened.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // The order is by byte value, so the capital Q of the table comes before the small b of the
  // source.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"QWEST.DBF", "bank.csv"}));
  EXPECT_EQ(std::filesystem::status(table).permissions() & std::filesystem::perms::owner_read,
            std::filesystem::perms::owner_read);
}

TEST_F(BankFiles, NamesTheSourceAndWhereItIsWrong) {
  const auto source = folder_ / "bank.csv";
  write(source, "QWEST1,RNQ\r\nВопрос,x\r\n");
  // The problem is at column 8 because "Вопрос" has six characters and the comma is the seventh;
  // counted in UTF-8 bytes it would be 14.
  EXPECT_EQ(failureOf(importBank(source, kCsv, folder_ / "QWEST.DBF", false, kDate)),
            source.string() + ": line 2 (record 1), column 8: RNQ: 'x' is not a number");
  // A source that cannot be opened has no line to point at, so only its path and the system's
  // reason are told.
  EXPECT_EQ(failureOf(importBank(folder_ / "none.csv", kCsv, folder_ / "QWEST.DBF", false, kDate)),
            (folder_ / "none.csv").string() + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "QWEST.DBF"));
}

// A table written by import reads back, value for value, in the python dbf module.
TEST_F(BankFiles, ImportedTableReadsBackInPythonDbf) {
  constexpr const char* kPython = "/usr/bin/python3";
  // The interpreter is looked for first, so no command is started where there is none; the trial
  // import of the module then decides whether the test can run.
  if (!std::filesystem::exists(kPython) ||
      std::system((std::string(kPython) + " -c 'import dbf' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << kPython << " with the dbf module (Debian python3-dbf) is not installed";
  }
  // The rows bring doubled quotes inside a quoted cell, letters and signs outside ASCII, blank
  // cells of both kinds and trailing blanks. VAR11 has no length, so it is measured: "1. три
  // пробела" without the blanks after it is 14 characters.
  const std::string csv =
      "QWEST1:C:40,VAR11,RNQ:N:2,COST:N:7:2\r\n"
      "\"Сколько будет 2+2, если \"\"честно\"\"?\",1. Четыре,1,12.50\r\n"
      "Ёлки ═══ №,,,-0.75\r\n"
      ",1. три пробела   ,3,\r\n";
  const auto source = folder_ / "bank.csv";
  const auto table = folder_ / "QWEST.DBF";
  const auto dump = folder_ / "dump.json";
  write(source, csv);
  ASSERT_EQ(failureOf(importBank(source, kCsv, table, false, kDate)), std::nullopt);
  const std::string command = std::string(kPython) + " " + TRENAZHER_SOURCE_DIR +
                              "/tests/tools/dump_with_python_dbf.py " + table.string() + " > " +
                              dump.string();
  // A script that fails ends the test here, before its incomplete output is read.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  auto parsed = parseJson(platform::readWholeFile(dump, 1 << 20).value());  // ASCII: \u escapes
  ASSERT_TRUE(parsed) << parsed.error().message();
  const JsonValue& top = *parsed;
  // Everything below takes values by position, so the names and order of the keys are checked
  // first.
  ASSERT_EQ(top.keys, (std::vector<std::string>{"codepage", "fields", "records"}));
  EXPECT_EQ(top.items[0].text, "cp866");
  std::vector<std::string> fields;
  for (const JsonValue& field : top.items[1].items) {
    // Name, type, length and decimals in the order the script writes them; the parser keeps
    // numbers as text, so they can be joined as they are.
    fields.push_back(field.items[0].text + ":" + field.items[1].text + ":" + field.items[2].text +
                     ":" + field.items[3].text);
  }
  EXPECT_EQ(fields,
            (std::vector<std::string>{"QWEST1:C:40:0", "VAR11:C:14:0", "RNQ:N:2:0", "COST:N:7:2"}));
  // The values as the module sees them: 12.50 comes back as the number 12.5, a blank number as
  // null and a blank text as an empty string.
  const std::vector<std::vector<std::string>> expected = {
      {"Сколько будет 2+2, если \"честно\"?", "1. Четыре", "1", "12.5"},
      {"Ёлки ═══ №", "", "null", "-0.75"},
      {"", "1. три пробела", "3", "null"},
  };
  const auto& records = top.items[2].items;
  // Stops the test on a wrong count, since the loop below uses the same index for both lists.
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    EXPECT_EQ(records[r].items[0].kind, JsonValue::Kind::kFalse);  // not deleted
    std::vector<std::string> values;
    for (const JsonValue& value : records[r].items[1].items) {
      values.push_back(value.kind == JsonValue::Kind::kNull ? "null"
                                                            : base::cp866ToUtf8(value.text));
    }
    EXPECT_EQ(values, expected[r]) << "record " << r + 1;
  }
}

}  // namespace
}  // namespace trenazher::bank
