// The trenazher-bank program: exit statuses and where its messages go.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/dbf_bytes.h"
#include "testing/scratch_folder.h"
#include "tools/picture/encoder.h"

namespace {

// A whole screen picture for the 640 x 350 mode, as check wants to find beside the table.
std::string screenPicture() {
  // The image gets a size and nothing else: the tests need a picture that is present and of the
  // right size, and what it shows plays no part.
  const auto bytes = trenazher::picture_tool::encodeScreenPicture(
      trenazher::picture_tool::IndexedImage(640, 350), 4);
  // Building the string from a range rather than from a pointer keeps the zero bytes of the
  // encoded picture, where a C string would end at the first of them.
  return std::string(bytes.begin(), bytes.end());
}

// The build has to define TRENAZHER_BINARY_DIR as a string literal. The commands put this path in
// single quotes, so a build folder with blanks in its name works.
const std::string kProgram = std::string(TRENAZHER_BINARY_DIR) + "/tools/bank/trenazher-bank";

// What one run of a command left behind: its exit status and the whole of both output streams. A
// status of -1 stands for a command that did not exit normally, and no test expects it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built program as a child process through the shell, in a folder made for the one test.
// File names in the tests are therefore relative to that folder, and the program is judged by its
// status, its two streams and the files it leaves.
class BankProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps apart two runs of the same test at one time, and the test's name
    // keeps apart the tests of one process. The name of a parameterised test holds a slash
    // (StatusOutputAndTableAgree/NoRnqIsNamed), so it goes through folderName before it becomes
    // part of a path.
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_cli_test_" + std::to_string(::getpid()) + "_" +
               trenazher::testing::folderName(
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
  }
  // GoogleTest calls this after a failed ASSERT too, so the folder goes away however the test
  // ended. To look at what a failing test wrote, keep this line from running.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Replaces a file that is already there, which the tests use to put a table back between cases.
  // The name may lead into a subfolder, which must exist by then.
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is whole before
    // the next command starts. Binary mode leaves CR LF, lone CR and zero bytes as the test spells
    // them.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  // Gives an empty string for an empty file and for one that cannot be opened alike. A test that
  // must tell the two apart asks std::filesystem::exists.
  static std::string slurp(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }

  // Runs the program in the test's folder.
  Outcome run(const std::string& arguments) {
    // The arguments reach the shell as they stand, so a test quotes what the shell would take for
    // itself, such as --separator ';', and may add a redirection.
    return runCommand("'" + kProgram + "' " + arguments);
  }
  // Runs a shell command in the test's folder.
  Outcome runCommand(const std::string& line) {
    // The two redirections bind to the last simple command of the line. A line of several
    // commands, or one with a redirection of its own, has to come in braces, or the capture here
    // would take part of the output or override the test's redirection. Each run replaces the
    // stdout.txt and stderr.txt of the run before.
    const std::string command =
        "cd '" + folder_.string() + "' && " + line + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    Outcome result;
    // std::system gives a wait status, not the exit status: on Linux an exit with 2 comes back as
    // 512, and WEXITSTATUS takes the 2 out of it.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The texts are copied out here because the next run writes over both files; a test can then
    // hold several outcomes and compare them later.
    result.out = slurp(folder_ / "stdout.txt");
    result.err = slurp(folder_ / "stderr.txt");
    return result;
  }

  // Set in SetUp and removed with all it holds in TearDown. The tests join names to it to look at
  // files from outside the program.
  std::filesystem::path folder_;
};

const std::string kGoodBank =
    "QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,PICT,RNQ\r\n"
    "Сколько будет 2 + 2?,,1. 3,,2. 4,,,,Четыре.,,,,,,2\r\n";

TEST_F(BankProgram, CheckExitsZeroOneOrTwo) {
  write("bank.csv", kGoodBank);
  // Without this file the check would give a warning about the missing screen picture, and the
  // summary below expects 0 warnings.
  write("tren.pic", screenPicture());
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  Outcome clean = run("check");  // QWEST.DBF in the current folder by default
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "QWEST.DBF: 1 record, 0 errors, 0 warnings\n");

  // Import refuses what it can tell from the source alone; --keep-faults writes it for check.
  write("bad.csv", kGoodBank + "Вопрос,,1. да,,2. нет,,,,,,,,,,3\r\n");
  // The row has two variants and RNQ 3. Column 32 counts letters, not UTF-8 bytes: the text up to
  // the end of "2. нет" takes 21 columns, ten commas follow, and the 3 is next.
  Outcome refused = run("import bad.csv BAD.DBF");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "trenazher-bank: bad.csv: line 3 (record 2), column 32: RNQ: 3, but the question has 2 "
            "variants: give 1 to 2\n");
  // Looked at before the next import, which does write BAD.DBF.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "BAD.DBF"));
  // The same finding now goes to standard output, as part of the check's report, and leaves
  // standard error to refusals. Status 4 tells a table written with errors from a clean one (0)
  // and from none at all (1).
  Outcome kept = run("import --keep-faults bad.csv BAD.DBF");
  EXPECT_EQ(kept.status, 4) << kept.err;
  EXPECT_EQ(kept.out,
            "bad.csv: line 3 (record 2): RNQ: 3, but the question has 2 variants\n"
            "BAD.DBF: 2 questions, 0 pictures, 1 error, 0 warnings; written with its errors "
            "(--keep-faults)\n");
  // The check knows the table alone, so it names the record, where import could name the line of
  // the source as well.
  Outcome faulty = run("check BAD.DBF");
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.out,
            "BAD.DBF: record 2: RNQ: 3, but the question has 2 variants\n"
            "BAD.DBF: 2 records, 1 error, 0 warnings\n");

  // Status 2 means that the check could not be made, 1 that it was made and found errors.
  Outcome missing = run("check NONE.DBF");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "trenazher-bank: NONE.DBF: No such file or directory\n");
  // The CSV text stands in for a file that is no table: its first byte is the Q of QWEST1, which
  // is 0x51.
  write("TEXT.DBF", kGoodBank);
  EXPECT_EQ(run("check TEXT.DBF").err,
            "trenazher-bank: TEXT.DBF: not a dBASE table (first byte 0x51)\n");
}

// A Russian spreadsheet's CSV: semicolons and Windows-1251. Told what to give, then read with it;
// every problem told at once, each line naming the program and the source.
TEST_F(BankProgram, ImportReadsASpreadsheetsSourceWhenToldItsCodePage) {
  // Five of the 15 fields, separated by semicolons. The first two imports give no --separator, so
  // the semicolon has to be recognised from this header.
  const std::string header = "QWEST1;VAR11;VAR21;VAR31;RNQ\r\n";
  write("sheet.csv", header + "\xC4\xE0?;\xC4\xE0;\xCD\xE5\xF2;;1\r\n");  // Да?;Да;Нет;;1
  // Column 1 is the first byte that breaks UTF-8: 0xC4 opens a letter of two bytes, and the 0xE0
  // after it cannot be the second.
  Outcome told = run("import sheet.csv QWEST.DBF");
  EXPECT_EQ(told.status, 1);
  EXPECT_EQ(told.err,
            "trenazher-bank: sheet.csv: line 2 (record 1), column 1: not UTF-8 text; it looks like "
            "Windows-1251, as a Russian spreadsheet saves CSV: give --encoding CP1251, or save the "
            "source as UTF-8\n");
  Outcome read = run("import --encoding CP1251 sheet.csv QWEST.DBF");
  EXPECT_EQ(read.status, 0) << read.err;
  // The header is cut off at the first line end. The row then has the five given fields in the
  // order of the source, followed by ten commas for the ten fields added blank.
  const std::string exported = run("export QWEST.DBF").out;
  // The fields the source does not give follow, blank; the variants get their numbers.
  EXPECT_EQ(exported.substr(exported.find('\n') + 1), "Да?,1. Да,2. Нет,,1,,,,,,,,,,\r\n");

  write("faults.csv", header + "a;b;c;;3\r\na;b;c;d;0\r\n");
  // Both rows are reported in one run, in the order of the source. In "a;b;c;;3" the 3 is the
  // eighth character; in "a;b;c;d;0" the 0 is the ninth, and the filled VAR31 raises the allowed
  // range to 3.
  Outcome faults = run("import --separator ';' faults.csv FAULTS.DBF");
  EXPECT_EQ(faults.status, 1);
  EXPECT_EQ(
      faults.err,
      "trenazher-bank: faults.csv: line 2 (record 1), column 8: RNQ: 3, but the question has 2 "
      "variants: give 1 to 2\n"
      "trenazher-bank: faults.csv: line 3 (record 2), column 9: RNQ: 0, but the question has 3 "
      "variants: give 1 to 3\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "FAULTS.DBF"));

  // An unknown code page and a separator that is not accepted are errors of usage, so they end
  // with 2, where a source that cannot be taken ends with 1. Neither run may leave a table.
  EXPECT_EQ(run("import --encoding KOI9 sheet.csv OTHER.DBF").status, 2);
  EXPECT_EQ(run("import --separator : sheet.csv OTHER.DBF").status, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "OTHER.DBF"));
}

// The new bank is checked before it is written: an error keeps it from being written, and the
// summary and the status say so; --keep-faults writes it with a status of its own.
TEST_F(BankProgram, ImportEndsWithTheCheckOfTheNewBankAndCheckTakesTheFolder) {
  std::filesystem::create_directory(folder_ / "mybank");
  write("mybank/tren.pic", screenPicture());
  // The row is sound by itself, with two variants and RNQ 1. The error is that P.PIC does not lie
  // in the folder of the new bank, which shows only when the bank is checked there.
  write("bank.csv", kGoodBank + "Вопрос,,1. да,,2. нет,,,,,,,,,P.PIC,1\r\n");
  const Outcome refused = run("import bank.csv mybank/QWEST.DBF");
  EXPECT_EQ(refused.status, 1) << refused.err;
  // The finding is the check's, so it goes to standard output. The missing P.PIC still counts as
  // the 1 picture, since the record names it.
  EXPECT_EQ(refused.out,
            "bank.csv: line 3 (record 2): PICT: picture P.PIC is missing\n"
            "mybank/QWEST.DBF: 2 questions, 1 picture, 1 error, 0 warnings; not written: mend "
            "the errors, or give --keep-faults to write it as it is\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "mybank/QWEST.DBF"));
  // The one entry left is tren.pic, so the refused import has left neither a table nor a
  // half-written file under another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "mybank"), {}), 1);

  const Outcome kept = run("import --keep-faults bank.csv mybank/QWEST.DBF");
  EXPECT_EQ(kept.status, 4) << kept.err;
  // Given a folder, check takes the QWEST.DBF in it and names it with the folder in front.
  const Outcome checked = run("check mybank");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out,
            "mybank/QWEST.DBF: record 2: PICT: picture P.PIC is missing\n"
            "mybank/QWEST.DBF: 2 records, 1 error, 0 warnings\n");
  // An import that is refused leaves the table there as it was.
  const Outcome again = run("import --force bank.csv mybank/QWEST.DBF");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(run("check mybank").out, checked.out);
}

// What import says and does, by the source: its status, what it prints and whether the table is
// there after it.
struct ImportCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits, as GoogleTest requires.
  const char* name;
  std::string source;   // bank.csv, or bank.json when it starts with '{'
  std::string options;  // before the source
  int status;
  std::string out;       // standard output, whole
  std::string err;       // standard error, whole
  // Left empty in the cases that are refused, where the test returns before it would compare it.
  std::string exported;  // export's rows after the header, when the table is written
};
// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// ImportCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ImportCase& c, std::ostream* os) {
  *os << c.name;
}

// Fits the sources that give exactly QWEST1, VAR11, VAR21 and RNQ: the other 11 of the 15 fields
// are listed here, and they are the 11 commas at the end of each expected row. A case with other
// columns needs a text of its own.
const std::string kAdded =
    "QWEST.DBF: added blank, as the source does not give them: QWEST2, VAR12, VAR22, VAR31, "
    "VAR32, ANSW1, ANSW2, ANSW3, ANSW4, ANSW5, PICT\n";
// The cases do not write tren.pic, so each bank that gets as far as its check has this one
// warning. A warning counts in the summary but leaves the status at 0.
const std::string kNoPicture =
    "QWEST.DBF: warning: the screen picture tren.pic is missing, so the menu is drawn on an "
    "empty screen: draw it from the bank's title (trenazher-bank title); a SCORM package or a "
    "download of the bank is refused without it\n";

// Must stay below kAdded and kNoPicture, which it joins into its texts: objects of one source file
// are initialised from top to bottom. Columns count characters, so in "Вопрос… «да»" the ellipsis
// is 7 and the quotes are 9 and 12. The row with 17 cells does not become a record, so it and the
// row after it are both called record 2. In the unreadable header the semicolon after "QWEST1" is
// column 9, text after a closing quote to a reader that expects commas.
const ImportCase kImportCases[] = {
    {"MissingStandardFieldsAddedBlank", "QWEST1,VAR11,VAR21,RNQ\r\nДа?,1. да,2. нет,1\r\n", "", 0,
     kAdded + kNoPicture + "QWEST.DBF: 1 question, 0 pictures, 0 errors, 1 warning\n", "",
     "Да?,1. да,2. нет,1,,,,,,,,,,,\r\n"},
    {"NoRnqIsNamed", "QWEST1,VAR11,VAR21\r\nДа?,1. да,2. нет\r\n", "", 1, "",
     "trenazher-bank: bank.csv: line 1, column 1: the source has no RNQ: give each question the "
     "number of its right variant in a column RNQ (or --keep-faults writes it blank)\n",
     ""},
    {"TypographyReplacedAndCounted",
     "QWEST1,VAR11,VAR21,RNQ\r\n«Да» — „нет“…,1. “да”,2.\u00A0‘нет’ – № 5,1\r\n", "", 0,
     kAdded +
         "QWEST.DBF: replaced: « » „ “ ” → \" (6), ‘ ’ → ' (2), — – → - (2), … → ... (1), "
         "no-break space → space (1)\n" +
         kNoPicture + "QWEST.DBF: 1 question, 0 pictures, 0 errors, 1 warning\n",
     "", "\"\"\"Да\"\" - \"\"нет\"\"...\",\"1. \"\"да\"\"\",2. 'нет' - № 5,1,,,,,,,,,,,\r\n"},
    {"TypographyInJsonStrings",
     R"({"records": [{"QWEST1": "«Да»", "VAR11": "1. а", "VAR21": "2. б", "RNQ": 1}]})", "", 0,
     kAdded + "QWEST.DBF: replaced: « » → \" (2)\n" + kNoPicture +
         "QWEST.DBF: 1 question, 0 pictures, 0 errors, 1 warning\n",
     "", "\"\"\"Да\"\"\",1. а,2. б,1,,,,,,,,,,,\r\n"},
    // Every problem in one run, in order, at its column (the ellipsis counts as one).
    {"StrictRefusesTypographyAndReadsOn",
     "QWEST1,VAR11,VAR21,RNQ\r\nВопрос… «да»,1. а,2. б,1\r\n"
     "x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\nq,1. a,2. b,два\r\n",
     "--strict", 1, "",
     "trenazher-bank: bank.csv: line 2 (record 1), column 7: '…' (U+2026) is a word processor's "
     "typography: "
     "write '...' (without --strict import does)\n"
     "trenazher-bank: bank.csv: line 2 (record 1), column 9: '«' (U+00AB) is a word processor's "
     "typography: "
     "write '\"' (without --strict import does)\n"
     "trenazher-bank: bank.csv: line 2 (record 1), column 12: '»' (U+00BB) is a word processor's "
     "typography: write '\"' (without --strict import does)\n"
     "trenazher-bank: bank.csv: line 3 (record 2), column 1: the row has 17 cells, the header row "
     "4: give "
     "every field a cell, an empty one where it is blank\n"
     "trenazher-bank: bank.csv: line 4 (record 2), column 13: RNQ: 'два' is not a number\n",
     ""},
    {"NoCp866FormNamedAndReadOn",
     "QWEST1,VAR11,VAR21,RNQ\r\nЦена… 5 €,1. а,2. б,1\r\nq,1. a,2. b,два\r\n", "", 1, "",
     "trenazher-bank: bank.csv: line 2 (record 1), column 9: '€' (U+20AC) has no CP866 form\n"
     "trenazher-bank: bank.csv: line 3 (record 2), column 13: RNQ: 'два' is not a number\n",
     ""},
    {"QuotedSemicolonHeader",
     "\"QWEST1\";\"VAR11\";\"VAR21\";\"RNQ\"\r\n\"Да?\";\"1. да\";\"2. нет\";\"1\"\r\n", "", 0,
     kAdded + kNoPicture + "QWEST.DBF: 1 question, 0 pictures, 0 errors, 1 warning\n", "",
     "Да?,1. да,2. нет,1,,,,,,,,,,,\r\n"},
    {"UnreadableHeaderSuggestsTheSeparator", "\"QWEST1\";\"VAR11\"x;RNQ\r\n", "", 1, "",
     "trenazher-bank: bank.csv: line 1, column 9: text after the closing quote of a cell (if the "
     "cells are separated by semicolons, give --separator ';')\n",
     ""},
    {"RnqAsTextNamedWithTheFix", "QWEST1,VAR11,VAR21,RNQ:C:1\r\nДа?,1. да,2. нет,1\r\n",
     "--keep-faults", 4,
     kAdded +
         "QWEST.DBF: field RNQ is not a numeric field: its numbers are stored as text; make the "
         "table again with ogr2ogr -oo AUTODETECT_TYPE=YES, or export it, write RNQ:N:1 for "
         "RNQ:C:1 in the header and import it\n" +
         kNoPicture +
         "QWEST.DBF: 1 question, 0 pictures, 1 error, 1 warning; written with its errors "
         "(--keep-faults)\n",
     "", "Да?,1. да,2. нет,1,,,,,,,,,,,\r\n"},
};

// Joins the folder and the run helpers with one row of kImportCases. SetUp runs for each case, so
// no case sees the table of another.
class ImportOutcomes : public BankProgram, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportOutcomes, StatusOutputAndTableAgree) {
  const ImportCase& c = GetParam();
  // The name must fit the content, as import tells the format from the ending unless --format is
  // given.
  const std::string source = c.source.starts_with('{') ? "bank.json" : "bank.csv";
  write(source, c.source);
  // With empty options the command merely holds two blanks in a row, which the shell takes as one.
  const Outcome imported = run("import " + c.options + " " + source + " QWEST.DBF");
  EXPECT_EQ(imported.status, c.status);
  EXPECT_EQ(imported.out, c.out);
  EXPECT_EQ(imported.err, c.err);
  // The statuses among these cases that leave a table behind: 0 for a clean one and 4 for one
  // written with its errors. A case that ends with 3, questions skipped, would have to be added
  // here.
  const bool written = c.status == 0 || c.status == 4;
  // An ASSERT, since the export below would make no sense without the table.
  ASSERT_EQ(std::filesystem::exists(folder_ / "QWEST.DBF"), written);
  if (!written) return;
  const std::string exported = run("export QWEST.DBF").out;
  // The header is left out because it carries the types and widths of the fields. If there were no
  // line end at all, npos + 1 would wrap to 0 and the whole output would be compared and shown.
  EXPECT_EQ(exported.substr(exported.find('\n') + 1), c.exported);
}

// The lambda names each test after its case, so a failure reads
// StatusOutputAndTableAgree/NoRnqIsNamed instead of ending in a number.
INSTANTIATE_TEST_SUITE_P(Cases, ImportOutcomes, ::testing::ValuesIn(kImportCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(BankProgram, ExportWritesToStandardOutput) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  Outcome csv = run("export QWEST.DBF");
  EXPECT_EQ(csv.status, 0);
  // The header gives each field's type and width along with its name. The width 20 is the length
  // of the bank's one question, "Сколько будет 2 + 2?", at one byte a character in CP866.
  EXPECT_EQ(csv.out.substr(0, 18), "QWEST1:C:20,QWEST2");
  EXPECT_EQ(run("export --format json QWEST.DBF").out.substr(0, 13), "{\n  \"fields\":");
  Outcome missing = run("export NONE.DBF");
  EXPECT_EQ(missing.status, 2);
  // Nothing may reach standard output when the table cannot be read, so that a redirected export
  // does not look like a result.
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "trenazher-bank: NONE.DBF: No such file or directory\n");
}

TEST_F(BankProgram, ImportRefusesToOverwriteWithoutForce) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  // The second run has the same arguments and a good source, so the existing table is the sole
  // reason for its refusal.
  Outcome again = run("import bank.csv QWEST.DBF");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "trenazher-bank: QWEST.DBF: already exists; give --force to replace it\n");
  EXPECT_EQ(run("import --force bank.csv QWEST.DBF").status, 0);

  // A good source under an ending that names no format: the first import has to ask for --format,
  // and the second shows that the option settles it whatever the name says.
  write("bank.dat", kGoodBank);
  EXPECT_EQ(run("import bank.dat OTHER.DBF").err,
            "trenazher-bank: bank.dat: the name ends in none of .csv, .json, .xlsx, .ods, .xml, "
            ".gift, .txt; give --format\n");
  EXPECT_EQ(run("import --format csv bank.dat OTHER.DBF").status, 0);
}

TEST_F(BankProgram, LearningPlatformFormatsListWhatIsSkippedAndSayWhatIsLost) {
  const std::string fixtures = std::string(TRENAZHER_SOURCE_DIR) + "/tests/fixtures/platform/";
  // The path is in single quotes of its own because it comes from the source folder, which may
  // have blanks in its name.
  Outcome imported = run("import '" + fixtures + "moodle.xml' QWEST.DBF");
  EXPECT_EQ(imported.status, 3);  // written, with questions skipped
  EXPECT_EQ(imported.out, "QWEST.DBF: 4 records, 2 pictures; 3 skipped\n");
  EXPECT_NE(imported.err.find("moodle.xml: line 228: skipped 'Евро': the question: '€' (U+20AC) "
                              "has no CP866 form\n"),
            std::string::npos)
      << imported.err;
  // The pictures are written beside the table, under names of at most eight letters with the
  // ending PIC. FLAG.PIC, removed further down, lies there as well.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "FOURCOLO.PIC"));
  // No tren.pic is written in this test. The check passes because a missing screen picture is a
  // warning and not an error.
  EXPECT_EQ(run("check QWEST.DBF").status, 0);

  Outcome aiken = run("export --format aiken QWEST.DBF");
  EXPECT_EQ(aiken.status, 0);
  // Just the first question, up to the blank line that ends it. Aiken names the right answer by
  // its letter, here B for the second variant.
  EXPECT_EQ(aiken.out.substr(0, aiken.out.find("\n\n")),
            "Какая клавиша \"стирает\" символ слева от курсора?\nA. Delete\nB. Backspace\n"
            "C. Enter\nANSWER: B");
  // Explanations and pictures that the format cannot hold are told on standard error, but the
  // status stays 0: each record is still exported, and 3 is kept for records left out.
  EXPECT_EQ(aiken.err,
            "trenazher-bank: QWEST.DBF: 2 records' explanations (ANSW1-ANSW5) are not kept: Aiken "
            "has no feedback\n"
            "trenazher-bank: QWEST.DBF: 2 records' pictures are not kept: Aiken has none\n");

  // A picture that is gone: the question goes out without it, and that is said.
  std::filesystem::remove(folder_ / "FLAG.PIC");
  Outcome xml = run("export --format moodle-xml QWEST.DBF");
  EXPECT_EQ(xml.status, 0);
  // rfind with position 0 looks at the very start of the text and nowhere else, so this asks
  // whether the message begins so. The reason after the colon is left open, and the next check
  // picks up the end of the line.
  EXPECT_EQ(xml.err.rfind("trenazher-bank: QWEST.DBF: record 3: picture FLAG.PIC: ", 0), 0u)
      << xml.err;
  EXPECT_NE(xml.err.find("; exported without it\n"), std::string::npos) << xml.err;
  EXPECT_NE(xml.out.find("@@PLUGINFILE@@/FOURCOLO.png"), std::string::npos);
  // The other picture is still in the export, while the lost one may not even be referred to, or
  // the platform would show a broken image.
  EXPECT_EQ(xml.out.find("FLAG.png"), std::string::npos);

  // The texts are read in the table's own code page, as for CSV and JSON.
  Outcome recoded = run("export --format gift '" + std::string(TRENAZHER_SOURCE_DIR) +
                        "/tests/fixtures/dbf/pydbf_cp1251.dbf'");
  EXPECT_EQ(recoded.status, 0);
  EXPECT_NE(recoded.out.find("[plain]Сколько будет 2 + 2? Ёжик считает {"), std::string::npos)
      << recoded.out;

  // A single question, which has too many answers for a record. When some questions can be taken
  // the status is 3, but when none can there is no table to write, so it is 1.
  write("all.gift", "Q{=a ~b ~c ~d}\n");
  Outcome nothing = run("import --format gift all.gift ALL.DBF");
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err,
            "trenazher-bank: all.gift: line 1: skipped 'Q': has 4 answers; a record holds 2 or 3\n"
            "trenazher-bank: all.gift: no question could become a record\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ALL.DBF"));
}

// A BMP of 8 x 8 red pixels, 24 bits a pixel, as a platform may keep a picture.
std::string redBmp() {
  std::string bmp = "BM";
  // Puts a number down byte by byte, lowest first, as BMP wants it. Shifting makes the result
  // independent of the byte order of the machine.
  const auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto le16 = [&](std::uint16_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>(v >> 8);
  };
  // The size of the whole file: 14 bytes of file header and 40 of picture header make 54, and 64
  // pixels of three bytes add 192, together 246.
  le32(54 + 8 * 8 * 3);
  le32(0);
  // Where the pixels begin, right behind the two headers, as there is no palette at 24 bits a
  // pixel.
  le32(54);
  // The picture header starts here with its own length, 40. Width and height, one plane and 24
  // bits a pixel follow, then 0 for no compression.
  le32(40);
  le32(8);
  le32(8);
  le16(1);
  le16(24);
  le32(0);
  le32(8 * 8 * 3);
  // The resolution in pixels a metre, across and down; 2835 is about 72 dots an inch.
  le32(2835);
  le32(2835);
  le32(0);
  le32(0);
  // A BMP row is padded to a multiple of four bytes. Eight pixels take 24, so no padding is needed
  // here, but another width would need it. The length 3 is given because the literal starts with a
  // zero byte.
  for (int i = 0; i < 64; ++i) bmp += std::string("\x00\x00\xFF", 3);  // blue, green, red
  return bmp;
}

// Turns each three bytes into four digits of six bits. The BMP above starts with 0x42 0x4D 0xF6,
// which split into 16, 36, 55 and 54 and give "Qk32". Empty input gives an empty string.
std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Through unsigned char, since a plain char may be signed: a byte like 0xFF would then spread
    // ones over the upper bits and spoil the other digits.
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    // A last group of one byte gets two digits and "==", a group of two bytes three digits and
    // "=". The 246 bytes of the BMP divide by three, so it gets no padding.
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// Writes one question on one line with a line end, because the test below names questions by their
// line. Name and content go in as they are, so they must already be valid XML. The right answer
// comes first, the wrong one second.
std::string moodleQuestion(const std::string& name, const std::string& inside) {
  return "<question type=\"multichoice\"><name><text>" + name +
         "</text></name><single>true</single>" + inside +
         "<answer fraction=\"100\"><text>да</text></answer>"
         "<answer fraction=\"0\"><text>нет</text></answer></question>\n";
}

// What a learning platform's file holds that import used to lose or misread: each question's
// record, or the reason it is skipped or what it is imported without, named.
TEST_F(BankProgram, LearningPlatformQuestionsAreTakenOrNamed) {
  // Leaves questiontext open on purpose: the first question puts its file inside the element, and
  // each user closes it.
  const std::string text = "<questiontext format=\"html\"><text>Вопрос?</text>";
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<quiz>\n" +
      moodleQuestion("BMP", text + "<file name=\"red.bmp\" encoding=\"base64\">" +
                                base64(redBmp()) + "</file></questiontext>") +
      moodleQuestion("Moodle 1.9", text +
                                       "</questiontext><image>old red.bmp</image><image_base64>" +
                                       base64(redBmp()) + "</image_base64>") +
      moodleQuestion("Without its file", text + "</questiontext><image>gone.png</image>") +
      moodleQuestion("Outside",
                     "<questiontext format=\"html\"><text><![CDATA[Вопрос? <img "
                     "src=\"http://example.org/a.png\">]]></text></questiontext>") +
      moodleQuestion("Feedback picture",
                     text +
                         "</questiontext><generalfeedback><text>Так.</text><file "
                         "name=\"f.png\" encoding=\"base64\">AAAA</file></generalfeedback>") +
      "<question type=\"multichoice\"><name><text>Half</text></name>" + text +
      "</questiontext><answer fraction=\"100\"><text>да</text></answer>"
      "<answer fraction=\"50\"><text>почти</text></answer></question>\n"
      "</quiz>\n";
  write("bank.xml", xml);
  const Outcome imported = run("import bank.xml QWEST.DBF");
  // Three of the six become records: both that hold the red BMP, and the one with a picture in its
  // feedback, which loses just that picture. The latter gets a line on standard error but does not
  // count as skipped.
  EXPECT_EQ(imported.status, 3) << imported.err;
  EXPECT_EQ(imported.out, "QWEST.DBF: 3 records, 2 pictures; 3 skipped\n");
  EXPECT_EQ(imported.err,
            "trenazher-bank: bank.xml: line 5: skipped 'Without its file': its picture gone.png "
            "is not in the file (<image> without <image_base64>, as an export without its files "
            "has it)\n"
            "trenazher-bank: bank.xml: line 6: skipped 'Outside': its text shows a picture that "
            "the file does not hold (an <img> of an outside address, say); a record's picture "
            "comes with the question, as a <file>\n"
            "trenazher-bank: bank.xml: line 7: 'Feedback picture' is imported without the "
            "picture of its feedback (a record shows only the question's)\n"
            "trenazher-bank: bank.xml: line 8: skipped 'Half': answer 2 gives partial credit "
            "(50%); a record has one right answer, worth all\n");
  // The table's picture names come from those in the source: "red.bmp" gives RED and "old red.bmp"
  // gives OLDRED, without the blank.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "RED.PIC"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "OLDRED.PIC"));

  // GIFT as the platform exports it, named .txt: told from its text, not taken for Aiken.
  write("gift.txt", "// exported\n::Q1::[html]<p>Вопрос?</p>{=[plain]да ~[plain]нет}\n");
  const Outcome gift = run("import gift.txt GIFT.DBF");
  EXPECT_EQ(gift.status, 0) << gift.err;
  EXPECT_EQ(gift.out, "GIFT.DBF: 1 record, 0 pictures; 0 skipped\n");
  write("aiken.txt", "Вопрос?\nA. да\nB. нет\nANSWER: A\n");
  EXPECT_EQ(run("import aiken.txt AIKEN.DBF").status, 0);
}

// Export leaves out what a platform would refuse or take wrongly, and names it.
TEST_F(BankProgram, ExportLeavesOutWhatAPlatformWouldNotTake) {
  // Four records for four outcomes: the first is sound, the second has RNQ 3 with two variants,
  // the third begins like an Aiken answer line, and the fourth has a blank between two filled
  // variants. Import lets such a bank through with --keep-faults alone, hence the 4 below.
  write("bank.csv",
        "QWEST1,VAR11,VAR21,VAR31,ANSW1,RNQ,PICT\r\n"
        "\"Если a<b, то?\",1. да,2. нет,,Потому что.,1,\r\n"
        "Без ответа?,1. да,2. нет,,,3,\r\n"
        "A. Вопрос как ответ?,1. да,2. нет,,,2,\r\n"
        "Пустой вариант?,1. да,,3. нет,,3,\r\n");
  ASSERT_EQ(run("import --keep-faults bank.csv QWEST.DBF").status, 4);
  // Aiken leaves out one record more than the others, since a question that starts with "A." would
  // be read there as an answer.
  const struct {
    const char* format;
    std::vector<std::string> leftOut;  // the records named on standard error
  } cases[] = {
      {"moodle-xml", {"record 2: RNQ 3 names no variant of 2; left out"}},
      {"gift", {"record 2: RNQ 3 names no variant of 2; left out"}},
      {"aiken",
       {"record 2: RNQ 3 names no variant of 2; left out",
        "record 3: the question starts as an Aiken answer line ('A.'); left out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const Outcome exported = run(std::string("export --format ") + c.format + " QWEST.DBF");
    // The status is 3 because record 2 is left out of every format. The blank variant of record 4
    // would not bring it about, as that record is still written.
    EXPECT_EQ(exported.status, 3);
    for (const std::string& line : c.leftOut) {
      EXPECT_NE(exported.err.find("trenazher-bank: QWEST.DBF: " + line + "\n"), std::string::npos)
          << exported.err;
    }
    EXPECT_NE(exported.err.find("record 4: variant 2 is blank; written without it"),
              std::string::npos)
        << exported.err;
    // A record that is named as left out must really be gone from the output.
    EXPECT_EQ(exported.out.find("Без ответа"), std::string::npos);
  }
  const std::string xml = run("export --format moodle-xml QWEST.DBF").out;
  // The explanation once, as the general feedback; the '<' of a name kept as a sign.
  EXPECT_NE(xml.find("<generalfeedback format=\"html\">\n      <text><![CDATA[Потому что.]]>"),
            std::string::npos)
      << xml;
  // The same explanation as the feedback of an answer would be shown a second time beside the
  // general one.
  EXPECT_EQ(xml.find("<feedback format=\"html\">\n        <text><![CDATA[Потому"),
            std::string::npos);
  // In "a<b" the sign could be taken for the start of a tag, so it is escaped and set apart by a
  // blank.
  EXPECT_NE(xml.find("<text>1. Если a&lt; b, то?</text>"), std::string::npos) << xml;
  // An empty text would be the blank variant of record 4 turned into an answer.
  EXPECT_EQ(xml.find("<text><![CDATA[]]></text>"), std::string::npos);
  const std::string gift = run("export --format gift QWEST.DBF").out;
  // In GIFT "####" opens the feedback of the whole question and a single "#" that of one answer.
  // The search after this one would find the explanation behind an answer that is followed by
  // another.
  EXPECT_NE(gift.find("\t####Потому что.\n}"), std::string::npos) << gift;
  EXPECT_EQ(gift.find("#Потому что.\n\t~"), std::string::npos) << gift;
}

TEST_F(BankProgram, HelpAndUsageErrors) {
  // Help that was asked for is a result, so it goes to standard output with 0; a usage error goes
  // to standard error with 2.
  for (const char* help : {"--help", "check --help", "export --help", "import --help"}) {
    Outcome shown = run(help);
    EXPECT_EQ(shown.status, 0) << help;
    EXPECT_NE(shown.out.find("Usage: trenazher-bank"), std::string::npos) << help;
  }
  EXPECT_NE(run("import --help").out.find("NAME[:TYPE[:LENGTH[:DECIMALS]]]"), std::string::npos);
  // In turn: no command at all, an unknown command, a command without its table, and a format that
  // does not exist under that name (it is moodle-xml).
  for (const char* wrong : {"", "frobnicate", "export", "export --format xml QWEST.DBF"}) {
    Outcome refused = run(wrong);
    EXPECT_EQ(refused.status, 2) << wrong;
    EXPECT_EQ(refused.err.rfind("trenazher-bank: ", 0), 0u) << wrong << ": " << refused.err;
  }
}

// Tables as real writers from Debian write them, remade by scripts/make-dbf-fixtures from
// bank.csv beside them.
const std::filesystem::path kFixtures =
    std::filesystem::path(TRENAZHER_SOURCE_DIR) / "tests" / "fixtures" / "dbf";

// Asks the shell, so the program is looked for on the same path on which runCommand will look for
// it.
bool haveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The records of bank.csv as export writes them: every line but the header, without line ends.
std::vector<std::string> dataLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Adds to the program's folder what the fixture tables refer to, and keeps the records they should
// all hold, whichever program wrote them and in whatever code page.
class RealTables : public BankProgram {
 protected:
  void SetUp() override {
    // First, because it makes the folder that the writes below go into.
    BankProgram::SetUp();
    bankLines_ = dataLines(slurp(kFixtures / "bank.csv"));
    // What the bank names besides the table: the screen picture and ТРИ.PIC (named in UTF-8).
    write("tren.pic", screenPicture());
    // The length 16 is given because the bytes contain zeros, at which a plain literal would stop.
    // The table names the file in capitals and it is written here in small letters, so finding it
    // takes a comparison without regard to case.
    write("три.pic", std::string("CGr\x04\0\x01\x01\0\x01\xFF\x01\xFF\x01\xFF\x01\xFF", 16));
  }
  void copyFixture(const std::string& name) {
    // Not every writer leaves a .cpg, so an ending that is missing is passed over. An existing
    // target makes copy_file throw, so a fixture can be copied once into a folder.
    for (const char* ending : {".dbf", ".cpg"}) {
      const auto from = kFixtures / (name + ending);
      if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, folder_ / (name + ending));
    }
  }
  // The records of the fixtures' bank.csv without its header, read once in SetUp as the expected
  // result of the exports.
  std::vector<std::string> bankLines_;
};

TEST_F(RealTables, ExportCheckAndRecodeWhatRealWritersWrote) {
  const struct {
    const char* name;
    const char* pageFinding;  // the check's line about the code page; "" for none
  } cases[] = {
      {"ogr_cp866", ""},
      {"pydbf_cp866", ""},
      {"ogr_cp1251", "ogr_cp1251.cpg says the texts are in Windows-1251"},
      {"pydbf_cp1251", "code page mark 0xC9 says the texts are in Windows-1251"},
      {"shapelib_cp1251", "code page mark 0x57 says the texts are in Windows-1251"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    copyFixture(c.name);
    const std::string table = std::string(c.name) + ".dbf";
    // No --encoding is given: the page has to come from the table's mark or its .cpg, and the
    // records must come out the same from each of the five.
    const Outcome exported = run("export " + table);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(dataLines(exported.out), bankLines_);

    const Outcome checked = run("check " + table);
    // An empty finding marks the CP866 tables, which check without any error. What follows the
    // continue is for Windows-1251 alone.
    if (*c.pageFinding == '\0') {
      EXPECT_EQ(checked.status, 0) << checked.out;
      EXPECT_EQ(checked.out, table + ": 2 records, 0 errors, 0 warnings\n");
      continue;
    }
    // In Windows-1251 the Cyrillic PICT names no file either, as the trainer would find.
    EXPECT_EQ(checked.status, 1);
    // The command in the message names the table twice, so it rewrites it in place, and that is
    // why it carries --force.
    EXPECT_NE(checked.out.find(table + ": " + c.pageFinding + ", but the trainer shows CP866: " +
                               "run trenazher-bank recode --force " + table + " " + table),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("record 2: PICT: picture"), std::string::npos) << checked.out;
    // Naming the page that the table itself claims must change nothing.
    const Outcome named = run("export --encoding CP1251 " + table);
    EXPECT_EQ(dataLines(named.out), bankLines_);

    const Outcome recoded = run("recode " + table + " OUT.DBF");
    EXPECT_EQ(recoded.status, 0) << recoded.err;
    const Outcome again = run("check OUT.DBF");
    EXPECT_EQ(again.out, "OUT.DBF: 2 records, 0 errors, 0 warnings\n");
    // The recoded table is read as 866 by order, so the right texts show that its bytes were
    // converted and not just its mark.
    EXPECT_EQ(dataLines(run("export --encoding 866 OUT.DBF").out), bankLines_);
    EXPECT_EQ(run("recode " + table + " OUT.DBF").status, 1);  // OUT.DBF exists: --force
    // Makes room for the next table, whose recode goes without --force and would be refused if
    // OUT.DBF were still there.
    std::filesystem::remove(folder_ / "OUT.DBF");
  }
}

TEST_F(RealTables, Windows1251TextsUnderNoMarkGiveTheCommandThatMendsThem) {
  std::string bytes = slurp(kFixtures / "shapelib_cp1251.dbf");
  // Byte 29 of a dBASE header is the code page mark. With it at 0, and no .cpg copied along, the
  // texts are all that is left to tell the page from.
  bytes[29] = '\0';
  write("QWEST.DBF", bytes);
  const Outcome checked = run("check");
  EXPECT_EQ(checked.status, 1);
  const std::string command = "trenazher-bank recode --from CP1251 --force QWEST.DBF QWEST.DBF";
  EXPECT_NE(checked.out.find("the texts look like Windows-1251, not CP866, which the trainer "
                             "shows: run " +
                             command),
            std::string::npos)
      << checked.out;
  // The advice is followed to the letter: the program's name is cut off, as run puts the path of
  // the built one in front. This proves that the printed command works.
  EXPECT_EQ(run(command.substr(std::string("trenazher-bank ").size())).status, 0);
  EXPECT_EQ(run("check").out, "QWEST.DBF: 2 records, 0 errors, 0 warnings\n");
  EXPECT_EQ(dataLines(run("export QWEST.DBF").out), bankLines_);
}

// A .cpg that says UTF-8 over CP866 texts: recode names the first byte that is no UTF-8.
TEST_F(RealTables, RecodeRefusesWhatIsNotUtf8AndUnknownPages) {
  copyFixture("ogr_cp866");
  // Replaces a .cpg that copyFixture may have brought along, so that the page named is wrong for
  // the CP866 bytes in the table.
  write("ogr_cp866.cpg", "UTF-8\n");
  const Outcome utf8 = run("recode ogr_cp866.dbf OUT.DBF");
  EXPECT_EQ(utf8.status, 1);
  EXPECT_EQ(utf8.err.rfind("trenazher-bank: ogr_cp866.dbf: record 1: field QWEST1: column ", 0), 0u)
      << utf8.err;
  EXPECT_NE(utf8.err.find("is no UTF-8"), std::string::npos) << utf8.err;
  // An unknown page ends recode with 1, where import gives 2 for the same mistake.
  EXPECT_EQ(run("recode --from KOI8-R ogr_cp866.dbf OUT.DBF").status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.DBF"));
}

// A table as an office program saves dBASE: UTF-8 texts under mark 0 (LibreOffice's default),
// 0xF0, or 0 with a .cpg that says UTF-8. Told from the bytes by check and export, with the
// command that mends it, which then makes it CP866 and its .cpg say so.
TEST_F(RealTables, Utf8TextsAreNamedAndRecoded) {
  using trenazher::testing::FixtureField;
  using trenazher::testing::FixtureRecord;
  // Fifteen fields in the order of the standard header. The record below is filled by position: 0
  // is QWEST1, 2 and 4 are the two variants, 8 is ANSW1 and 14 is RNQ.
  std::vector<FixtureField> fields;
  for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
                           "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5", "PICT"}) {
    fields.push_back({name, 'C', 40});
  }
  fields.push_back({"RNQ", 'N', 1});
  FixtureRecord record;
  record.values.assign(fields.size(), "");
  record.values[0] = "Какой цвет у неба?";
  record.values[2] = "1. Зелёный";
  record.values[4] = "2. Синий";
  record.values[14] = "2";
  // A writer that cuts by bytes leaves half a letter at the end of a full field.
  record.values[8] = std::string("Небо синее: так свет р") + "\xD0";
  ASSERT_EQ(record.values[8].size(), 40u);
  const struct {
    const char* name;
    std::uint8_t mark;
    const char* cpg;  // nullptr: none
  } cases[] = {{"MarkZero", 0x00, nullptr}, {"MarkF0", 0xF0, nullptr}, {"CpgUtf8", 0x00, "UTF-8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A .cpg left by an earlier case would name the page, and this case would no longer test the
    // mark or the bytes. The table is written anew for the same reason, as each case ends by
    // recoding it.
    std::filesystem::remove(folder_ / "QWEST.cpg");
    write("QWEST.DBF",
          trenazher::testing::dbfBytes(fields, std::vector{record}, {124, 5, 17, c.mark}));
    if (c.cpg != nullptr) write("QWEST.cpg", c.cpg);
    const std::string command = "trenazher-bank recode --from UTF-8 --force QWEST.DBF QWEST.DBF";
    const Outcome checked = run("check");
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("QWEST.DBF: the texts are UTF-8, as an office program saves a "
                               "dBASE table, but the trainer shows CP866 (each Cyrillic letter as "
                               "two signs): run " +
                               command + " to rewrite the table in CP866"),
              std::string::npos)
        << checked.out;
    // Export goes on in spite of the wrong page: the texts come out right on standard output, and
    // the advice goes to standard error, where it does not get into the CSV.
    const Outcome exported = run("export QWEST.DBF");
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.out.find("Какой цвет у неба?,,1. Зелёный,,2. Синий,"), std::string::npos)
        << exported.out;
    EXPECT_NE(exported.err.find("the texts are UTF-8"), std::string::npos);
    EXPECT_NE(exported.err.find(command), std::string::npos);

    // The trainer shows it all the same, and says so on standard error.
    write("keys.txt", "wait 1\n");
    // The trainer runs in the test's folder and so takes the table there. It must advise the same
    // command as check and export.
    const Outcome trainer = runCommand("'" + std::string(TRENAZHER_BINARY_DIR) +
                                       "/app/trenazher' --headless --script keys.txt");
    EXPECT_EQ(trainer.status, 3) << trainer.err;
    EXPECT_EQ(trainer.err,
              "trenazher: the texts of QWEST.DBF are UTF-8, as an office program saves a dBASE "
              "table, but are shown as CP866: run " +
                  command + " to rewrite it in CP866\n");

    const Outcome recoded = run(command.substr(std::string("trenazher-bank ").size()));
    EXPECT_EQ(recoded.status, 0) << recoded.err;
    if (c.cpg != nullptr) {
      EXPECT_NE(recoded.out.find("QWEST.cpg named another code page, which GIS tools read before "
                                 "the mark: it now says 866"),
                std::string::npos)
          << recoded.out;
      // A .cpg left at UTF-8 would now contradict the CP866 bytes, and a reader that trusts it
      // over the mark would garble the texts.
      EXPECT_EQ(slurp(folder_ / "QWEST.cpg"), "866\n");
    }
    const Outcome again = run("check");
    EXPECT_EQ(again.out.find("UTF-8"), std::string::npos) << again.out;
    const Outcome after = run("export QWEST.DBF");
    // With the table mended there is nothing left to warn about, so this shows that the notice
    // depends on the texts and does not come with each export.
    EXPECT_EQ(after.err, "");
    EXPECT_NE(after.out.find("Какой цвет у неба?,,1. Зелёный,,2. Синий,"), std::string::npos);
    // The explanation ends after its last whole letter: the lone 0xD0 is dropped, not turned into
    // some other sign.
    EXPECT_NE(after.out.find(",Небо синее: так свет р,"), std::string::npos) << after.out;
  }
}

// What import and recode write, read back by GDAL and by dbfread, which take the page from the
// mark (0x26: CP866).
TEST_F(RealTables, GdalAndDbfreadReadWhatWeWrite) {
  if (!haveProgram("ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  ASSERT_EQ(run("import '" + (kFixtures / "bank.csv").string() + "' IMPORTED.DBF").status, 0);
  // This table starts out in Windows-1251, so the readers below see one table that import made and
  // one that recode converted.
  copyFixture("pydbf_cp1251");
  ASSERT_EQ(run("recode pydbf_cp1251.dbf RECODED.DBF").status, 0);
  for (const char* table : {"IMPORTED.DBF", "RECODED.DBF"}) {
    SCOPED_TRACE(table);
    const Outcome gdal = runCommand(std::string("ogrinfo -al -q ") + table);
    EXPECT_NE(gdal.out.find("QWEST2 (String) = Ёжик считает"), std::string::npos) << gdal.out;
    EXPECT_NE(gdal.out.find("VAR11 (String) = 1. Зелёный"), std::string::npos) << gdal.out;
    EXPECT_NE(gdal.out.find("PICT (String) = ТРИ.PIC"), std::string::npos) << gdal.out;

    // The script stands in single quotes for the shell and therefore uses double quotes for its
    // own strings. The table comes as an argument, so its name needs no quoting inside the Python
    // text.
    const Outcome python = runCommand(
        std::string("/usr/bin/python3 -c 'import sys, dbfread; t = dbfread.DBF(sys.argv[1]); "
                    "print(t.encoding); [print(r[\"QWEST1\"], r[\"PICT\"], r[\"RNQ\"]) for r in "
                    "t]' ") +
        table);
    // The first line shows that dbfread took the page from the mark. The two blanks before the 2
    // surround the empty PICT of the first record.
    EXPECT_EQ(python.out, "cp866\nСколько будет 2 + 2?  2\nКакой цвет у неба? ТРИ.PIC 3\n")
        << python.err;
  }
}

}  // namespace

// A write that fails is a failure: standard output on a full disk ends every command with a
// message and status 2, whether the command found problems or not.
TEST_F(BankProgram, FullStandardOutputIsAFailure) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  write("bad.csv", kGoodBank + "Вопрос,,1. да,,2. нет,,,,,,,,,,3\r\n");
  ASSERT_EQ(run("import --keep-faults bad.csv BAD.DBF").status, 4);
  for (const char* command :
       {"check", "check BAD.DBF", "export QWEST.DBF", "export --format json QWEST.DBF", "--help",
        "check --help", "import --force bank.csv NEW.DBF"}) {
    // Writes to /dev/full fail as on a full disk. The group has its own files for messages and
    // status, because the status of the whole line is that of the echo and not of the program.
    runCommand("{ '" + kProgram + "' " + command + " >/dev/full 2>err.txt; echo $? >status; }");
    // Without the lost output these commands would end with 0, and "check BAD.DBF" with 1, so the
    // 2 has to win over both.
    EXPECT_EQ(slurp(folder_ / "status"), "2\n") << command;
    EXPECT_EQ(slurp(folder_ / "err.txt").rfind("trenazher-bank: standard output: ", 0), 0u)
        << command << ": " << slurp(folder_ / "err.txt");
  }
}

// Every row of the manual's EXIT STATUS table, for each command it names; output lost on standard
// output is told once, with 2, over whatever else the command found (questions skipped, records
// left out, errors).
TEST_F(BankProgram, StatusesAsTheManualGivesThem) {
  write("bank.csv", kGoodBank);
  write("tren.pic", screenPicture());
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  write("bad.csv", kGoodBank + "Вопрос,,1. да,,2. нет,,,,,,,,,,3\r\n");
  ASSERT_EQ(run("import --keep-faults bad.csv BAD.DBF").status, 4);
  // The first question fits a record and the second has five answers, so importing it writes a
  // table and still skips something.
  write("skip.gift", "::a::Q? {=a ~b}\n\n::b::Q2? {=a ~b ~c ~d ~e}\n");
  const std::string table = slurp(folder_ / "QWEST.DBF");
  // Ten bytes fewer leave the table's one record incomplete while the header still counts it.
  write("CUT.DBF", table.substr(0, table.size() - 10));
  // The row opens with the expected status and names the case in a failure; the number that is
  // compared is the last member.
  struct Case {
    const char* row;
    std::string arguments;
    int status;
  };
  // The rows share one folder and run in order. Commands that write NEW.DBF carry --force because
  // an earlier row has made it, and commands that must write nothing aim at NOPE.DBF. The export
  // onto its own table uses >>, since > would empty QWEST.DBF before the program started and spoil
  // the rows after it.
  const Case cases[] = {
      {"0 check clean", "check", 0},
      {"0 export", "export QWEST.DBF", 0},
      {"0 import", "import --force bank.csv NEW.DBF", 0},
      {"0 recode", "recode --force QWEST.DBF NEW.DBF", 0},
      {"0 help", "--help", 0},
      {"0 version", "--version", 0},
      {"1 check with errors", "check BAD.DBF", 1},
      {"1 import refused", "import bad.csv NOPE.DBF", 1},
      {"1 import of no source", "import none.csv NOPE.DBF", 1},
      {"1 recode of no table", "recode none.dbf NOPE.DBF", 1},
      {"1 preview of no bank", "preview none -o sheet.png", 1},
      {"2 unknown option", "check --fast", 2},
      {"2 import wrong usage", "import --encoding KOI9 bank.csv NOPE.DBF", 2},
      {"2 check of no table", "check none.dbf", 2},
      {"2 export of no table", "export none.dbf", 2},
      {"2 export of a cut table", "export CUT.DBF", 2},
      {"2 export onto the table", "export QWEST.DBF >>QWEST.DBF", 2},
      {"2 preview wrong usage", "preview", 2},
      {"2 check, lost output", "check BAD.DBF >/dev/full", 2},
      {"2 export, lost output", "export QWEST.DBF >/dev/full", 2},
      {"2 export to a platform, lost output", "export --format aiken BAD.DBF >/dev/full", 2},
      {"2 import, lost output", "import --force bank.csv NEW.DBF >/dev/full", 2},
      {"2 import --keep-faults, lost output",
       "import --force --keep-faults bad.csv NEW.DBF >/dev/full", 2},
      {"2 import from a platform, lost output", "import --force skip.gift NEW.DBF >/dev/full", 2},
      {"2 recode, lost output", "recode --force QWEST.DBF NEW.DBF >/dev/full", 2},
      {"2 help, lost output", "--help >/dev/full", 2},
      {"3 import with questions skipped", "import --force skip.gift NEW.DBF", 3},
      {"3 export with records left out", "export --format gift BAD.DBF", 3},
      {"4 import --keep-faults", "import --force --keep-faults bad.csv NEW.DBF", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // In braces, so that a redirection of the case's own wins over the capture's.
    const Outcome outcome = runCommand("{ '" + kProgram + "' " + c.arguments + "; }");
    const std::string& errors = outcome.err;
    EXPECT_EQ(outcome.status, c.status) << errors;
    if (c.arguments.find("/dev/full") == std::string::npos) continue;
    const std::size_t told = errors.find("trenazher-bank: standard output: ");
    EXPECT_NE(told, std::string::npos) << errors;
    // The search goes on 20 characters after the start of the message. As "trenazher-bank: " takes
    // 16, that is already inside the first "standard output: ", so a hit would be a second report.
    EXPECT_EQ(errors.find("standard output: ", told + 20), std::string::npos) << errors;
  }
  // Looked at once at the end, for all the refused commands together.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "NOPE.DBF"));
}

// A table cut short (its header counts more records than the file holds) is not passed on as if
// it were whole: export and recode say so and write nothing, unless told --allow-short.
TEST_F(BankProgram, ACutTableIsExportedOrRecodedOnlyWhenAllowed) {
  std::string csv = "QWEST1,VAR11,VAR21,RNQ\r\n";
  for (int n = 1; n <= 5; ++n) csv += "Вопрос " + std::to_string(n) + ",да,нет,1\r\n";
  write("bank.csv", csv);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  const std::string table = slurp(folder_ / "QWEST.DBF");
  // The dBASE header keeps its own length in bytes 8 and 9 and the length of a record in bytes 10
  // and 11, low byte first. Reading them from the table spares the test from knowing the widths
  // import chose.
  const std::size_t headerLength =
      static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
  const std::size_t recordLength =
      static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8;
  // Two whole records and seven bytes of the third: enough to show that a started record is
  // neither read nor counted.
  write("CUT.DBF", table.substr(0, headerLength + 2 * recordLength + 7));
  const std::string cut = "CUT.DBF: record 3 is cut short (7 of " + std::to_string(recordLength) +
                          " bytes) and is not read; the header counts 5 records, the file holds 2";
  struct Case {
    const char* command;
    int status;
    // An empty text compares nothing. That is the case for the allowed recode, whose warning is
    // looked for on standard output further down.
    std::string err;      // the start of stderr
    std::size_t records;  // in what was written
  };
  const Case cases[] = {
      {"export CUT.DBF", 2,
       "trenazher-bank: " + cut + ": give --allow-short to export the 2 records it holds", 0},
      {"export --allow-short CUT.DBF", 0,
       "trenazher-bank: warning: " + cut + ": exported are the 2 records it holds", 2},
      {"recode CUT.DBF OUT.DBF", 1,
       "trenazher-bank: " + cut + ": give --allow-short to write the 2 records it holds", 0},
      {"recode --allow-short CUT.DBF OUT.DBF", 0, "", 2},
  };
  for (const Case& c : cases) {
    // A table left by an earlier case would make recode refuse for that reason and would upset the
    // test of whether one was written.
    std::filesystem::remove(folder_ / "OUT.DBF");
    const Outcome outcome = run(c.command);
    EXPECT_EQ(outcome.status, c.status) << c.command << ": " << outcome.err;
    EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err) << c.command;
    const bool recode = std::string(c.command).starts_with("recode");
    if (recode) {
      EXPECT_EQ(std::filesystem::exists(folder_ / "OUT.DBF"), c.records > 0) << c.command;
      if (c.records > 0) {
        // The new header must count the two records that were really written, or this export would
        // be refused as well.
        const Outcome exported = run("export OUT.DBF");  // whole: no --allow-short needed
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out.find("Вопрос 3"), std::string::npos);
        EXPECT_NE(exported.out.find("Вопрос 2"), std::string::npos);
        EXPECT_NE(outcome.out.find("warning: CUT.DBF is cut short: written with the 2 records"),
                  std::string::npos)
            << outcome.out;
      }
    } else {
      // A refused export prints nothing at all, not even the records it could have read.
      EXPECT_EQ(outcome.out.empty(), c.records == 0) << c.command;
      EXPECT_EQ(outcome.out.find("Вопрос 3"), std::string::npos) << c.command;
    }
  }
}

TEST_F(BankProgram, ExportOntoItsOwnTableIsRefused) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  const std::string before = slurp(folder_ / "QWEST.DBF");
  // One of the program's own formats and one of a learning platform, as both have to notice where
  // their output goes.
  for (const char* format : {"csv", "gift"}) {
    // Appending leaves the table's bytes alone until the program writes, so it can still read the
    // table and see that output and input are one file. With > the shell would have emptied it
    // first.
    runCommand("{ '" + kProgram + "' export --format " + format +
               " QWEST.DBF >>QWEST.DBF 2>err.txt; echo $? >status; }");
    EXPECT_EQ(slurp(folder_ / "status"), "2\n") << format;
    EXPECT_EQ(slurp(folder_ / "err.txt"),
              "trenazher-bank: QWEST.DBF: standard output is this very table; export it "
              "elsewhere\n");
    // Compared byte for byte: not even a header row may have been added before the refusal.
    EXPECT_EQ(slurp(folder_ / "QWEST.DBF"), before) << format;
  }
}

// The code page a source is in: UTF-16 and UTF-32 are named from their byte order mark and
// refused, whatever the format and whatever --encoding says; GIFT and Aiken are read in the page
// --encoding gives, as CSV and JSON are; Moodle XML names its own.
TEST_F(BankProgram, ImportNamesWideUnicodeAndReadsGiftAndAikenInTheGivenPage) {
  // Good for ASCII, where each character becomes itself and a zero byte, the zero second in
  // little-endian order and first in big-endian. The byte order mark is passed in as it should
  // stand in the file.
  const auto utf16 = [](const std::string& bom, bool little, const std::string& ascii) {
    std::string out = bom;
    for (const char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::string text = "QWEST1,VAR11,VAR21,RNQ\r\nq,a,b,1\r\n";
  struct Case {
    const char* file;
    std::string bytes;
    const char* options;
    int status;
    std::string err;  // a part of stderr
  };
  const std::string le =
      "the file is UTF-16 (little-endian) text, as its byte order mark says: "
      "save it as UTF-8";
  // The mark of UTF-32 little-endian, FF FE 00 00, begins with that of UTF-16, so c.json holds
  // only if the longer one is looked for first. In b.csv the mark outweighs a given --encoding.
  // The XML case ends with 2, as the option itself is out of place there.
  const Case cases[] = {
      {"a.csv", utf16("\xFF\xFE", true, text), "", 1, le},
      {"b.csv", utf16("\xFE\xFF", false, text), "--encoding CP1251", 1,
       "the file is UTF-16 (big-endian) text"},
      {"c.json", std::string("\xFF\xFE\0\0", 4) + "{", "", 1, "the file is UTF-32 (little-endian)"},
      {"d.xml", utf16("\xFF\xFE", true, "<quiz></quiz>"), "", 1, le},
      {"e.gift", utf16("\xFF\xFE", true, "q{=a ~b}"), "", 1, le},
      {"f.txt", utf16("\xFF\xFE", true, "q\nA. a\nB. b\nANSWER: A\n"), "", 1, le},
      // Да? {=Да ~Нет} in Windows-1251
      {"g.gift", "\xC4\xE0? {=\xC4\xE0 ~\xCD\xE5\xF2}\n", "--encoding CP1251", 0, ""},
      {"h.txt", "\xC4\xE0?\nA. \xC4\xE0\nB. \xCD\xE5\xF2\nANSWER: A\n", "--encoding CP1251", 0, ""},
      {"i.xml", "<quiz></quiz>", "--encoding CP1251", 2,
       "--encoding: a Moodle XML file names its own encoding"},
  };
  for (const Case& c : cases) {
    write(c.file, c.bytes);
    // The imports go without --force, and a table from an earlier case would also pass for one
    // written by this case.
    std::filesystem::remove(folder_ / "Q.DBF");
    const Outcome outcome = run(std::string("import ") + c.options + " " + c.file + " Q.DBF");
    EXPECT_EQ(outcome.status, c.status) << c.file << ": " << outcome.err;
    // For the cases without an expected message the empty text is found at once, so they are
    // judged by status and table.
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.file << ": " << outcome.err;
    EXPECT_EQ(std::filesystem::exists(folder_ / "Q.DBF"), c.status == 0) << c.file;
    if (c.status == 0) {
      const std::string exported = run("export Q.DBF").out;
      // The export is in UTF-8, so finding the words as this source spells them shows that the
      // Windows-1251 bytes were read in the given page.
      EXPECT_NE(exported.find("Да?"), std::string::npos) << c.file << ": " << exported;
      EXPECT_NE(exported.find("Нет"), std::string::npos) << c.file << ": " << exported;
    }
  }
}

// Line ends of a CR alone, as the old Macintosh wrote them, end lines in every source as LF and
// CR LF do; the lines are counted so.
TEST_F(BankProgram, ACarriageReturnAloneEndsALine) {
  const struct {
    const char* file;
    std::string text;
    int status;
    std::string err;  // a part of stderr
  } cases[] = {
      {"mac.csv", "QWEST1,VAR11,VAR21,VAR31,RNQ\rq1,a,b,,1\rq2,a,b,,3\r", 1,
       "mac.csv: line 3 (record 2), column 9: RNQ: 3, but the question has 2 variants"},
      {"mac.txt", "Q1?\rA. a\rB. b\rANSWER: A\r\rQ2?\rA. a\rB. b\rC. c\rD. d\rANSWER: A\r", 3,
       "mac.txt: line 6: skipped 'Q2?': has 4 answers"},
      {"mac.gift", "::a::Q1? {=x ~y}\r\r::b::Q2? {=1 ~2 ~3 ~4}\r", 3,
       "mac.gift: line 3: skipped 'b': has 4 answers"},
  };
  for (const auto& c : cases) {
    write(c.file, c.text);
    std::filesystem::remove(folder_ / "Q.DBF");
    const Outcome outcome = run(std::string("import ") + c.file + " Q.DBF");
    EXPECT_EQ(outcome.status, c.status) << c.file << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.file << ": " << outcome.err;
    // With status 3 the second question was skipped and the first must have made it into the
    // table.
    if (c.status == 3) {
      EXPECT_NE(run("export Q.DBF").out.find("Q1?"), std::string::npos) << c.file;
    }
  }
}
