// trenazher-bank import from spreadsheets: the .xlsx and .ods that LibreOffice saves give the
// table the CSV gives; the cell forms of both kinds are read; every hostile shape of the zip
// archive and of its XML parts is refused with its reason, bounded, or (an empty repeat) passed
// over without being expanded.
//
// tests/fixtures/spreadsheets/bank.xlsx and bank.ods were made from bank.csv beside them by
// LibreOffice 7.4 (Debian 12): soffice --headless --infilter="CSV:44,34,76,1" --convert-to xlsx
// bank.csv, and the same with ods (the filter's 76 reads the CSV as UTF-8); scripts/
// make-spreadsheet-fixtures remakes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file/input_file.h"
#include "scorm/zip.h"
#include "testing/scratch_folder.h"
#include "tools/bank/import/bank_import.h"
#include "tools/bank/import/import_command.h"
#include "tools/bank/sources/spreadsheet.h"
#include "tools/bank/sources/zip_reader.h"

namespace trenazher::bank {
namespace {

// Checks spreadsheet import from both ends: real files must give the same table bytes as their
// CSV, and small archives built in memory must give expected rows or an expected reason. The
// helpers xlsx and ods wrap a fragment of sheet XML in the other parts a file needs, and zip packs
// them. The result of readSheet then goes through rowsOf, which turns rows and errors alike into
// one string, so a case is just bytes and a text. For damage that no writer would make, the
// finished archive is patched at its central directory. The last tests run the whole import
// command and look at its messages.
const std::filesystem::path kFixtures =
    std::filesystem::path(TRENAZHER_SOURCE_DIR) / "tests/fixtures/spreadsheets";

// The zip writer refuses names that leave the archive's folder, which some of these zips must
// hold: such a name is written as a stand-in of its length, then put in place of it (a name is
// in the local header and in the central directory; its bytes are in no checksum).
std::string zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::vector<scorm::ZipEntry> entries;
  std::vector<std::pair<std::string, std::string>> standIns;
  for (const auto& [name, bytes] : parts) {
    std::string written = name;
    if (!scorm::checkEntryName(name)) {
      for (char& c : written) {
        if (c == '.' || c == '/' || c == '\\' || c == ':') c = 'q';
      }
      standIns.emplace_back(written, name);
    }
    entries.push_back({written, bytes});
  }
  std::string archive = scorm::zipArchive(entries, {}).value();
  for (const auto& [written, name] : standIns) {
    for (auto at = archive.find(written); at != std::string::npos; at = archive.find(written, at))
      archive.replace(at, written.size(), name);
  }
  return archive;
}

// A workbook of one sheet, "Лист1", with the shared strings given.
std::string xlsx(const std::string& sheetData, const std::string& strings = "") {
  // The second sheet has one fixed cell and is there for the tests that choose a sheet. Its Target
  // is absolute while the first one's is relative, so both forms of a relationship are followed.
  // The fragments go in as raw XML, so a caller escapes its own texts.
  return zip({
      {"[Content_Types].xml", "<Types/>"},
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="r"><sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/>)"
       R"(<sheet name="Второй" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
       R"(<Relationship Id="rId2" Target="/xl/worksheets/sheet2.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml",
       R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>второй</t></is></c></row>)"
       R"(</sheetData></worksheet>)"},
  });
}

// The rows go inside the first table, while the second argument follows that table's end and so
// has to be whole tables of its own.
std::string ods(const std::string& rows, const std::string& more = "") {
  return zip({
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"content.xml", R"(<office:document-content><office:body><office:spreadsheet>)"
                      R"(<table:table table:name="Лист1">)" +
                          rows + "</table:table>" + more +
                          "</office:spreadsheet></office:body></office:document-content>"},
  });
}

// The sheet as "row N: a|b|c" lines, or the error.
std::string rowsOf(const std::string& bytes, const std::optional<std::string>& choice = {}) {
  // An error comes back as its bare message, without a sheet name before it, so the same function
  // serves the forms that are read and the ones refused.
  auto sheet = readSheet(bytes, choice);
  if (!sheet) return sheet.error().message();
  std::string out = sheet->name + ":";
  for (const SheetRow& row : sheet->rows) {
    out += " " + std::to_string(row.number) + "[";
    // The bar goes before each cell but the first, so empty cells still show: a row with 1 in
    // column B and 2 in column E prints as [|1|||2].
    for (std::size_t c = 0; c < row.cells.size(); ++c) out += (c ? "|" : "") + row.cells[c];
    out += "]";
  }
  return out;
}

// Sets the 32-bit field at `offset` of the central directory record of entry `name`.
void patchDirectory(std::string& archive, const std::string& name, std::size_t offset,
                    std::uint32_t value) {
  // Walks the directory records by their signature. The fixed part of a record is 46 bytes and the
  // name follows it, which is where the comparison starts. The local header keeps its own values,
  // so only what the directory declares is changed.
  std::size_t at = 0;
  for (at = archive.find("PK\x01\x02"); at != std::string::npos;
       at = archive.find("PK\x01\x02", at + 1)) {
    if (archive.compare(at + 46, name.size(), name) == 0) break;
  }
  // Without this check a misspelt entry name would patch bytes at a meaningless place. ASSERT
  // leaves only this function, so the caller still runs on, with the failure recorded.
  ASSERT_NE(at, std::string::npos);
  // Zip numbers are stored low byte first: 1000, or 0x3E8, is written as E8 03 00 00.
  for (int i = 0; i < 4; ++i) archive[at + offset + i] = static_cast<char>(value >> (8 * i));
}

std::string fileBytes(const std::filesystem::path& path) {
  return platform::readWholeFile(path, 1 << 24).value();
}

TEST(Spreadsheet, LibreOfficeFilesImportToTheTableTheirCsvGives) {
  testing::ScratchFolder folder("spreadsheet-fixtures");
  const auto options = sourceOptionsOf(std::nullopt, std::nullopt, false).value();
  const auto fromCsv = folder.path() / "CSV.DBF";
  // The same date is given to all the imports, because a DBF header holds a date and the tables
  // are compared byte for byte.
  ASSERT_TRUE(importBank(kFixtures / "bank.csv", SourceFormat::kCsv, fromCsv, false, {2027, 1, 4},
                         options));
  for (const char* name : {"bank.xlsx", "bank.ods"}) {
    SCOPED_TRACE(name);
    // The whole source name is kept, so the .xlsx and the .ods make separate tables, bank.xlsx.DBF
    // and bank.ods.DBF; with the extension cut off, the second import would meet the file of the
    // first.
    const auto table = folder.path() / (std::string(name) + ".DBF");
    const Status done = importBank(kFixtures / name, SourceFormat::kSpreadsheet, table, false,
                                   {2027, 1, 4}, options);
    ASSERT_TRUE(done) << done.error().message();
    EXPECT_EQ(fileBytes(table), fileBytes(fromCsv));
  }
}

// The teacher's template installed with the example: its three forms make one table.
TEST(Spreadsheet, TheTemplateImportsAlikeInEachForm) {
  testing::ScratchFolder folder("spreadsheet-template");
  const auto example = std::filesystem::path(TRENAZHER_SOURCE_DIR) / "data/example";
  const auto options = sourceOptionsOf(std::nullopt, std::nullopt, false).value();
  std::optional<std::string> first;
  for (const char* name : {"template.csv", "template.xlsx", "template.ods"}) {
    SCOPED_TRACE(name);
    const auto table = folder.path() / (std::string(name) + ".DBF");
    const std::filesystem::path source = example / name;
    // importBank is told the format rather than left to find it, so the test picks it from the
    // extension.
    const SourceFormat format =
        source.extension() == ".csv" ? SourceFormat::kCsv : SourceFormat::kSpreadsheet;
    const Status done = importBank(source, format, table, false, {2027, 1, 4}, options);
    ASSERT_TRUE(done) << done.error().message();
    // The CSV comes first and sets the bytes that the other two must match; its own comparison is
    // with itself.
    if (!first) first = fileBytes(table);
    EXPECT_EQ(fileBytes(table), *first);
  }
}

// A row of inline strings; an empty text is a cell left out.
std::string inlineRow(int number, const std::vector<std::string>& texts) {
  // The number is written into the row and its cells, so a test leaves rows empty simply by
  // skipping numbers. The texts are put in unescaped, which is why a caller writes a quote as
  // &quot;.
  std::string row = "<row r=\"" + std::to_string(number) + "\">";
  for (std::size_t c = 0; c < texts.size(); ++c) {
    // The column still counts, so the cells after a gap keep their letters: in row 5, the texts a,
    // nothing and b become cells A5 and C5.
    if (texts[c].empty()) continue;
    row += "<c r=\"" + columnLetters(c) + std::to_string(number) + "\" t=\"inlineStr\"><is><t>" +
           texts[c] + "</t></is></c>";
  }
  return row + "</row>";
}

// A problem names the sheet's cell, its column's letter and header, as the teacher reads the
// sheet, and not the place in the CSV the sheet is read as: the rows left empty, a cell of two
// lines and one with quotes before it must not move the place.
TEST(Spreadsheet, ProblemsNameTheCellAndItsHeader) {
  // The column of the right answer is the fourth, so a bad value there must be reported as column
  // D with this header beside it.
  const std::vector<std::string> header = {"Вопрос", "Вариант 1", "Вариант 2", "Правильный"};
  const struct {
    const char* name;
    std::string rows;
    const char* expected;
  } cases[] = {
      {"AfterEmptyRows", inlineRow(1, header) + inlineRow(4, {"Вопрос", "Да", "Нет", "x"}),
       "row 4 (record 1), column D (Правильный): "},
      {"AfterALineBreakAndQuotes",
       inlineRow(1, header) + inlineRow(2, {"Два\nряда", "&quot;Да&quot;", "Нет", "1"}) +
           inlineRow(3, {"Вопрос", "Да", "Нет", "y"}),
       "row 3 (record 2), column D (Правильный): "},
      {"InTheSameRowAsALineBreak",
       inlineRow(1, header) + inlineRow(5, {"Два\nряда", "Да", std::string(100, 'x'), "1"}),
       "row 5 (record 1), column C (Вариант 2): "},
      {"FieldNames", inlineRow(1, {"QWEST1", "VAR11", "RNQ"}) + inlineRow(2, {"В", "1. Да", "z"}),
       "row 2 (record 1), column C (RNQ): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = buildTable(SourceFormat::kSpreadsheet, xlsx(c.rows));
    ASSERT_FALSE(table);
    EXPECT_NE(table.error().message().find(c.expected), std::string::npos)
        << table.error().message();
    // "line " is how a place in the CSV would be told, so it must not appear next to the sheet's
    // place.
    EXPECT_EQ(table.error().message().find("line "), std::string::npos) << table.error().message();
  }
}

// The warning of variants given their numbers names the sheet's rows.
TEST(Spreadsheet, NumberedVariantsNameTheirRows) {
  const std::string book = xlsx(inlineRow(1, {"QWEST1", "VAR11", "VAR21", "RNQ"}) +
                                inlineRow(2, {"Два\nряда", "1. Да", "2. Нет", "1"}) +
                                inlineRow(6, {"В", "Да", "Нет", "1"}));
  ImportReport report;
  ASSERT_TRUE(buildTable(SourceFormat::kSpreadsheet, book, {}, &report));
  // Row 2 already has its numbers and is left out. The other question is the second record, but
  // the report holds 6, its row in the sheet.
  EXPECT_EQ(report.numberedLines, std::vector<std::size_t>{6});
}

TEST(Spreadsheet, KnowsItsKindByContent) {
  EXPECT_EQ(spreadsheetKindOf(fileBytes(kFixtures / "bank.xlsx")), SpreadsheetKind::kXlsx);
  EXPECT_EQ(spreadsheetKindOf(fileBytes(kFixtures / "bank.ods")), SpreadsheetKind::kOds);
  // Being a zip archive is not enough to have a kind: the entries inside decide.
  EXPECT_EQ(spreadsheetKindOf(zip({{"a.txt", "a"}})), std::nullopt);
  EXPECT_EQ(spreadsheetKindOf("QWEST1,RNQ\n"), std::nullopt);

  // Whatever the name says, a zip archive is read as a spreadsheet; a .xlsx that is not one is
  // refused as such, naming the file.
  testing::ScratchFolder folder("spreadsheet-kind");
  // Here the content wins over the name: an .ods called .csv is still imported as a spreadsheet.
  const auto misnamed = folder.path() / "bank.csv";
  std::filesystem::copy_file(kFixtures / "bank.ods", misnamed);
  EXPECT_EQ(importFormatOf(misnamed, "").value().source, SourceFormat::kSpreadsheet);
  // The opposite case: the extension alone makes this plain text a spreadsheet, so it is refused
  // as a broken one and not quietly read as CSV.
  const auto text = folder.path() / "bank.xlsx";
  std::ofstream(text) << "QWEST1,RNQ\nВопрос,1\n";
  EXPECT_EQ(importFormatOf(text, "").value().source, SourceFormat::kSpreadsheet);
  const Status refused =
      importBank(text, SourceFormat::kSpreadsheet, folder.path() / "Q.DBF", false, {2027, 1, 4});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            text.string() + ": not a zip archive: it has no central directory");
}

// The archive is made while the cases are registered, that is at the start of the program, which
// suits these few small ones; RefusalCase puts it off instead.
struct FormCase {
  const char* name;
  std::string bytes;
  std::string expected;
};
// gtest finds this by its name and prints a failed case by its title and not as a dump of the
// archive's bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

class SpreadsheetForms : public ::testing::TestWithParam<FormCase> {};

// The whole text is compared, so a row or cell too many fails as surely as a missing one.
TEST_P(SpreadsheetForms, Read) {
  EXPECT_EQ(rowsOf(GetParam().bytes), GetParam().expected);
}

// The shared string numbers count from 0, so 1 picks the second string, whose two runs are joined
// while its phonetic text is dropped. Cells without a place take the next column, a boolean 1
// reads as TRUE, and _x000D_ becomes a carriage return. In .ods, text:s with a count of 3 gives
// three blanks, paragraphs are parted by a line break, and a number is taken from its value, 2,
// not from the shown 2,00. Repeats are made only where they hold text.
INSTANTIATE_TEST_SUITE_P(
    Cells, SpreadsheetForms,
    ::testing::Values(
        FormCase{
            "XlsxSharedRichAndPhoneticLeftOut",
            xlsx(R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>0</v></c></row>)",
                 R"(<si><t xml:space="preserve"> a b </t></si>)"
                 R"(<si><r><rPr/><t>жир</t></r><r><t>ный</t></r><rPh><t>x</t></rPh></si>)"),
            "Лист1: 1[жирный| a b ]"},
        FormCase{
            "XlsxCellsWithoutPlacesFollowOneAnother",
            xlsx(R"(<row><c t="inlineStr"><is><t>a</t></is></c><c><v>2.5</v></c></row>)"
                 R"(<row><c t="b"><v>1</v></c><c t="str"><f>A1</f><v>x_x000D_y</v></c></row>)"),
            "Лист1: 1[a|2.5] 2[TRUE|x\ry]"},
        FormCase{"XlsxSkippedColumnsAndRowsAndEmptyRows",
                 xlsx(R"(<row r="2"><c r="B2"><v>1</v></c><c r="E2"><v>2</v></c></row>)"
                      R"(<row r="3"><c r="A3"/></row><row r="5"><c r="A5"><v>3</v></c></row>)"),
                 "Лист1: 2[|1|||2] 5[3]"},
        FormCase{"OdsParagraphsBlanksSpansAndNotes",
                 ods(R"(<table:table-row><table:table-cell office:value-type="string">)"
                     R"(<office:annotation><text:p>note</text:p></office:annotation>)"
                     R"(<text:p>a<text:s text:c="3"/>b<text:span>c</text:span></text:p>)"
                     R"(<text:p>d<text:tab/>e</text:p></table:table-cell>)"
                     R"(<table:table-cell office:value-type="float" office:value="2">)"
                     R"(<text:p>2,00</text:p></table:table-cell></table:table-row>)"),
                 "Лист1: 1[a   bc\nd\te|2]"},
        FormCase{
            "OdsEmptyRepeatsAreNeverExpanded",
            ods(R"(<table:table-row><table:table-cell table:number-columns-repeated="2"/>)"
                R"(<table:table-cell office:value-type="string"><text:p>x</text:p>)"
                R"(</table:table-cell><table:covered-table-cell/>)"
                R"(<table:table-cell table:number-columns-repeated="16380"/></table:table-row>)"
                R"(<table:table-row table:number-rows-repeated="1048575">)"
                R"(<table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"),
            "Лист1: 1[||x]"},
        FormCase{"OdsRepeatsWithTextAreMade",
                 ods(R"(<table:table-row table:number-rows-repeated="2"><table:table-cell )"
                     R"(table:number-columns-repeated="3"><text:p>y</text:p></table:table-cell>)"
                     R"(</table:table-row>)"),
                 "Лист1: 1[y|y|y] 2[y|y|y]"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Spreadsheet, ChoosesTheSheetByNameOrNumber) {
  const std::string book = xlsx(R"(<row><c t="inlineStr"><is><t>первый</t></is></c></row>)");
  EXPECT_EQ(rowsOf(book), "Лист1: 1[первый]");
  // A number counts the sheets from 1, in the order of the workbook, and a name finds the same
  // sheet. A choice that matches neither is answered with the names that are there.
  EXPECT_EQ(rowsOf(book, "2"), "Второй: 1[второй]");
  EXPECT_EQ(rowsOf(book, "Второй"), "Второй: 1[второй]");
  EXPECT_EQ(rowsOf(book, "3"), "no sheet '3' (--sheet); the file has 'Лист1', 'Второй'");
  // The first table is left empty, so the text can only come from the second one.
  const std::string sheets = ods("", R"(<table:table table:name="Б"><table:table-row>)"
                                     R"(<table:table-cell><text:p>б</text:p></table:table-cell>)"
                                     R"(</table:table-row></table:table>)");
  EXPECT_EQ(rowsOf(sheets, "2"), "Б: 1[б]");
  EXPECT_EQ(rowsOf(sheets, "Б"), "Б: 1[б]");
  EXPECT_EQ(rowsOf(sheets, "В"), "no sheet 'В' (--sheet); the file has 'Лист1', 'Б'");
}

std::string manyEntries() {
  std::vector<std::pair<std::string, std::string>> parts;
  // The bound is inclusive: numbers 0 to 4096 make 4097 entries, one more than is allowed.
  for (int i = 0; i <= 4096; ++i) parts.emplace_back("e" + std::to_string(i), "");
  return zip(parts);
}

// Takes the archive by value and returns it, so a case can patch a freshly built one in a single
// expression. The offsets used below are those of the zip format's directory record: 16 for the
// CRC-32 and 24 for the size before compression.
std::string withDirectoryField(std::string archive, const std::string& name, std::size_t offset,
                               std::uint32_t value) {
  patchDirectory(archive, name, offset, value);
  return archive;
}

// The strings are empty but each still counts as one, so the limit is met by number and not by
// size.
std::string sharedStringsOf(std::size_t count) {
  std::string strings;
  for (std::size_t i = 0; i < count; ++i) strings += "<si><t/></si>";
  return strings;
}

// The tags are balanced, so the XML is well formed and only its depth can be at fault: a depth of
// 2 gives <a><a></a></a>.
std::string nested(int depth) {
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return open + close;
}

// The spreadsheet is made when its case runs: some are large (a million shared strings, 4097
// entries), and every test of this program would make them all at its start.
struct RefusalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the cases can capture nothing and build all they
  // need themselves.
  std::string (*bytes)();
  std::string expected;
};
// Prints the title only, for the same reason as with FormCase.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class SpreadsheetRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SpreadsheetRefusals, SayWhy) {
  const std::string got = rowsOf(GetParam().bytes());
  // A part of the message is enough here, since many messages also name the entry or give numbers.
  // The text is printed on failure because a sheet that was read after all would show its rows
  // there.
  EXPECT_NE(got.find(GetParam().expected), std::string::npos) << got;
}

// A sheet that is read without complaint, so that in the cases using it the refusal comes from the
// one thing spoiled.
const std::string kOneCell = R"(<row><c t="inlineStr"><is><t>x</t></is></c></row>)";

// The cases go from the outside in: first the archive and its names, then the sizes and checksums
// its directory declares, then the limits on strings, cells and rows, and the XML itself. Each has
// its own expected reason, so a file refused for the wrong cause fails too.
INSTANTIATE_TEST_SUITE_P(
    Hostile, SpreadsheetRefusals,
    ::testing::Values(
        RefusalCase{"NotAZip", []() -> std::string { return "PK\x03\x04 and nothing more"; },
                    "not a zip archive"},
        RefusalCase{"NeitherKind",
                    []() -> std::string {
                      // A sound archive whose only fault is that it holds neither a workbook nor
                      // an OpenDocument sheet.
                      return zip({{"a.txt", "a"}});
                    },
                    "neither an .xlsx workbook"},
        RefusalCase{"NameLeavingItsFolder",
                    []() -> std::string {
                      return zip({{"xl/../../etc/passwd", "a"}});
                    },
                    "entry 'xl/../../etc/passwd': a name that leads out of its folder (..)"},
        RefusalCase{"AbsoluteName",
                    []() -> std::string {
                      return zip({{"/xl/workbook.xml", "a"}});
                    },
                    "an absolute name"},
        RefusalCase{"Backslash",
                    []() -> std::string {
                      return zip({{"xl\\workbook.xml", "a"}});
                    },
                    "a name with a backslash"},
        RefusalCase{"NameTwice",
                    []() -> std::string {
                      // Two entries of one name could be read differently by different programs,
                      // so the archive is refused rather than one of them picked.
                      return zip({{"mimetype", "a"}, {"mimetype", "b"}});
                    },
                    "in the archive twice"},
        RefusalCase{"TooManyEntries", []() -> std::string { return manyEntries(); },
                    "more than 4096 entries"},
        // Deflated, 1 MiB of blanks declared as 1000 bytes: inflating stops at the limit.
        RefusalCase{"InflatesPastItsDeclaredSize",
                    []() -> std::string {
                      return withDirectoryField(
                          zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                               {"content.xml", std::string(1 << 20, ' ')}}),
                          "content.xml", 24, 1000);
                    },
                    "entry 'content.xml': inflates to more than 1000 bytes"},
        RefusalCase{"DeclaresMoreThanItHolds",
                    []() -> std::string {
                      // 100000 is under the limit for one entry, so the entry is read and the
                      // mismatch shows in the bytes that came out.
                      return withDirectoryField(xlsx(kOneCell), "xl/workbook.xml", 24, 100000);
                    },
                    "bytes, not the 100000 it declares"},
        RefusalCase{"DeclaresMoreThanIsRead",
                    []() -> std::string {
                      // 0x7FFFFFFF is 2147483647, far above the 64 MiB (67108864) read from one
                      // entry, so here the declared number itself is the reason.
                      return withDirectoryField(xlsx(kOneCell), "xl/workbook.xml", 24, 0x7FFFFFFF);
                    },
                    "declares 2147483647 bytes, more than the 67108864 read"},
        RefusalCase{"WrongCrc",
                    []() -> std::string {
                      // The sizes are left right, so only the checksum can tell that something is
                      // wrong.
                      return withDirectoryField(xlsx(kOneCell), "xl/workbook.xml", 16, 0);
                    },
                    "its CRC-32 is not the one declared"},
        RefusalCase{"MillionSharedStrings",
                    []() -> std::string { return xlsx(kOneCell, sharedStringsOf(1000000)); },
                    "more than 262144 shared strings"},
        RefusalCase{"LastCellOfASheet",
                    []() -> std::string {
                      // This is the true last cell of an .xlsx sheet, column 16384, but reading
                      // stops at BZT: 2*676 + 26*26 + 20 = 2048 columns. The next case, XFE, is
                      // column 16385, which no sheet has, so it gets a different message.
                      return xlsx(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)");
                    },
                    "cell XFD1048576: a cell past column BZT"},
        RefusalCase{"PastTheLastCell",
                    []() -> std::string { return xlsx(R"(<row><c r="XFE1"><v>1</v></c></row>)"); },
                    "cell 'XFE1' is no cell of a sheet"},
        RefusalCase{"SharedStringNotThere",
                    []() -> std::string { return xlsx(R"(<row><c t="s"><v>7</v></c></row>)"); },
                    "cell A1: shared string '7' is not in the file"},
        RefusalCase{
            "RowsOutOfOrder",
            []() -> std::string { return xlsx(R"(<row r="3"><c><v>1</v></c></row><row r="2"/>)"); },
            "row 2: the rows are out of order"},
        RefusalCase{"DocumentType",
                    []() -> std::string {
                      // The entity is declared and used correctly, so what is refused is the
                      // document type itself, before any text could grow from it.
                      return zip(
                          {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                           {"content.xml", "<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\">]><a>&b;</a>"}});
                    },
                    "content.xml: line 1"},
        RefusalCase{"DeepNesting",
                    []() -> std::string {
                      return zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                  {"content.xml", nested(100)}});
                    },
                    "content.xml: line 1"},
        RefusalCase{
            "RepeatedCellWithTextPastTheColumns",
            []() -> std::string {
              // Unlike an empty repeat, one with text has to be made cell by cell, and 3000 is
              // past the 2048 columns. The place named is A1, where the repeat begins.
              return ods(
                  R"(<table:table-row><table:table-cell table:number-columns-repeated="3000">)"
                  R"(<text:p>x</text:p></table:table-cell></table:table-row>)");
            },
            "cell A1: a cell past column BZT"},
        RefusalCase{
            "RepeatedRowWithTextPastTheCells",
            []() -> std::string {
              // Neither count is too large alone, but 1000000 rows of 2 cells are 2000000, over
              // the 1048576 a sheet may hold.
              return ods(
                  R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell )"
                  R"(table:number-columns-repeated="2"><text:p>x</text:p></table:table-cell>)"
                  R"(</table:table-row>)");
            },
            "row 1: the sheet holds more than 1048576 cells"},
        RefusalCase{"NoCount",
                    []() -> std::string {
                      // A negative count must be refused as text: turned into an unsigned number,
                      // it would become an enormous repeat.
                      return ods(
                          R"(<table:table-row table:number-rows-repeated="-1"></table:table-row>)");
                    },
                    "number-rows-repeated='-1' is no count"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Spreadsheet, ImportTellsTheSpreadsheetOptionsFromTheOthers) {
  testing::ScratchFolder folder("spreadsheet-options");
  // Keeps only what is told to the user and drops the report lines, so the comparisons below cover
  // the whole complaint.
  struct Output final : ImportOutput {
    std::string told;
    void line(std::string_view) override {}
    bool lost() const override { return false; }
    void tell(const std::string& message) override { told += message; }
    Status flush() override { return {}; }
  } out;
  ImportChoices choices;
  choices.encoding = "CP1251";
  EXPECT_EQ(runImport(kFixtures / "bank.ods", choices, folder.path() / "Q.DBF", {2027, 1, 4}, out),
            kImportWrongUsage);
  EXPECT_EQ(out.told, "--encoding: a spreadsheet holds its texts in Unicode");
  out.told.clear();
  // Resets all the choices: with the encoding still set, the CSV run would carry two options and
  // no longer test the sheet alone.
  choices = {};
  choices.sheet = "1";
  EXPECT_EQ(runImport(kFixtures / "bank.csv", choices, folder.path() / "Q.DBF", {2027, 1, 4}, out),
            kImportWrongUsage);
  EXPECT_EQ(out.told, "--sheet: only a spreadsheet (.xlsx, .ods) has sheets");
}

// The check after the import names a record's finding at the record's row of the sheet, as the
// sheet's own problems are named: one name for the question in the whole list.
TEST(Spreadsheet, ImportsCheckNamesTheRecordsRow) {
  testing::ScratchFolder folder("spreadsheet-check");
  // Reports and messages go into one text here, so the test does not depend on which of the two
  // ways a finding takes.
  struct Output final : ImportOutput {
    std::string lines;
    void line(std::string_view text) override { lines += std::string(text) + "\n"; }
    bool lost() const override { return false; }
    void tell(const std::string& message) override { lines += message + "\n"; }
    Status flush() override { return {}; }
  } out;
  const auto book = folder.path() / "book.xlsx";
  // The stream is a temporary and closes with this statement, so the file is complete before the
  // import opens it.
  std::ofstream(book, std::ios::binary)
      << xlsx(inlineRow(1, {"Вопрос", "Вариант 1", "Вариант 2", "Правильный", "Рисунок"}) +
              inlineRow(2, {"Два\nряда", "Да", "Нет", "1"}) +
              inlineRow(5, {"Третий", "Да", "Нет", "2", "P.PIC"}));
  // The question with the picture is the second record but stands in row 5, after two absent rows
  // and a cell of two lines. P.PIC is never written to the folder, so the check finds an error and
  // the import ends as refused.
  EXPECT_EQ(runImport(book, {}, folder.path() / "Q.DBF", {2027, 1, 4}, out), kImportRefused);
  // The file, the row and the record must come in this form, and the trailing line break shows
  // that the finding ends there.
  EXPECT_NE(out.lines.find(book.string() + ": row 5 (record 2): PICT: picture P.PIC is missing\n"),
            std::string::npos)
      << out.lines;
}

}  // namespace
}  // namespace trenazher::bank
