// trenazher-bank check: the question picture rule, and one record per fault of a bank.
#include "tools/bank/check/bank_check.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "question_table/session_layout.h"
#include "testing/address_space.h"
#include "testing/scratch_folder.h"
#include "tools/bank/table/dbf_writer.h"
#include "tools/picture/encoder.h"

namespace trenazher::bank {
namespace {

// "CGr", mode index, a spare byte, row width B in bytes, row count H (16-bit little-endian).
std::vector<std::uint8_t> pictureHeader(std::uint8_t mode, std::uint8_t rowBytes, int rows) {
  // Eight bytes with no rows after them, enough for the size rules. The width in pixels is 8 *
  // rowBytes, so 41 means 328. A count of 280 (0x0118) is stored as 0x18, 0x01, and 0xFFFF is
  // reported as -1 because the count is taken as signed.
  return {'C',
          'G',
          'r',
          mode,
          0,
          rowBytes,
          static_cast<std::uint8_t>(rows & 0xFF),
          static_cast<std::uint8_t>((rows >> 8) & 0xFF)};
}

// `problem` is the whole expected message, or nullopt when the picture fits. `name` becomes part
// of the test's name, so it must be unique and hold only letters and digits.
struct PictureCase {
  const char* name;
  std::vector<std::uint8_t> head;
  std::optional<std::string> problem;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in place of a
// dump of its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

// The picture's corner is at x 320, y 70 of a 640 x 350 screen, which leaves 320 x 280 pixels: 40
// bytes by 280 rows. The cases sit on that limit and one step beyond it in each direction.
// "NoSignature" differs from a real header only by its capital R, so the signature must be matched
// by case, and "HeaderCutShort" has the right signature but ends before the sizes.
const PictureCase kPictureCases[] = {
    {"FillsTheRightHalfExactly", pictureHeader(4, 40, 280), std::nullopt},
    {"Small", pictureHeader(4, 1, 1), std::nullopt},
    {"OneByteTooWide", pictureHeader(4, 41, 280),
     "P.PIC is 328 x 280 pixels and does not fit on the screen at x 320, y 70 (at most 320 x 280; "
     "320 x 168 "
     "keeps it beside the variants, above the prompt)"},
    {"OneRowTooTall", pictureHeader(4, 40, 281),
     "P.PIC is 320 x 281 pixels and does not fit on the screen at x 320, y 70 (at most 320 x 280; "
     "320 x 168 "
     "keeps it beside the variants, above the prompt)"},
    {"NegativeRowCount", pictureHeader(4, 10, 0xFFFF), "P.PIC holds no picture (80 x -1 pixels)"},
    {"NoRowWidth", pictureHeader(4, 0, 10), "P.PIC holds no picture (0 x 10 pixels)"},
    {"OtherMode", pictureHeader(2, 10, 10),
     "P.PIC is a picture for mode index 2, not for the 640 x 350 mode (4)"},
    {"NoSignature",
     {'C', 'G', 'R', 4, 0, 1, 1, 0},
     "P.PIC is neither a picture made by trenazher-picture encode nor a drawing it reads: make "
     "one from a drawing with trenazher-picture encode --kind question"},
    {"JpegPhoto",
     {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'},
     "P.PIC is a JPEG photo or drawing, not a picture made by encode: rename it P.jpg and run "
     "trenazher-picture encode P.jpg --kind question -o P.PIC"},
    {"TextFile",
     {'Q', 'W', 'E', 'S', 'T', '1', ',', 'Q', 'W', 'E', 'S', 'T', '2', '\r', '\n'},
     "P.PIC is a text file, not a question picture: make one from a drawing with "
     "trenazher-picture encode --kind question"},
    {"EmptyFile",
     {},
     "P.PIC is an empty file, not a question picture: make one from a drawing "
     "with trenazher-picture encode --kind question"},
    {"HeaderCutShort",
     {'C', 'G', 'r', 4, 0},
     "P.PIC is 5 bytes long, too short for a question picture"},
};

class QuestionPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(QuestionPicture, FitsTheQuestionScreenOrSaysWhy) {
  EXPECT_EQ(questionPictureProblem(GetParam().head, "P.PIC"), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionPicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A whole screen picture for the 640 x 350 mode, and a question picture of that mode.
std::vector<std::uint8_t> screenPicture() {
  return picture_tool::encodeScreenPicture(picture_tool::IndexedImage(640, 350), 4);
}
std::vector<std::uint8_t> questionPicture(int width, int height) {
  picture_tool::IndexedImage image(width, height);
  // Sets one pixel of colour 14 in each row, moving right as it goes down. The modulo keeps x
  // inside a picture taller than it is wide: in one 8 pixels wide, row 97 gets its pixel at x 1.
  for (int y = 0; y < height; ++y) image.at(y % width, y) = 14;
  return picture_tool::encodeQuestionPicture(image, 4);
}
std::vector<std::uint8_t> otherMode(std::vector<std::uint8_t> screen) {
  // A screen picture holds its mode index in byte 10, unlike a question picture, which has it in
  // byte 3. The vector is taken by value, so the caller's picture keeps its mode.
  screen[10] = 3;
  return screen;
}
// The eight-byte PNG signature and two more bytes: enough to be recognised by its beginning, with
// no image to decode.
const std::vector<std::uint8_t> kPngHead = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};

// Gives each test a bank folder of its own, which `check` fills with a table before running the
// checker on it. The process id and the test's name keep tests that run side by side apart. SetUp
// puts a good tren.pic there, so a test that leaves it alone gets no finding about the screen
// picture among those it expects.
class BankCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_check_test_" + std::to_string(::getpid()) + "_" +
               trenazher::testing::folderName(
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    write("tren.pic", screenPicture());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Replaces a file of the same name. The temporary stream closes at the end of the statement, so
  // the bytes are on disk before the checker opens the file.
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // The lines check prints for a table of these bytes.
  std::vector<std::string> check(const std::string& bytes) {
    const auto path = folder_ / "QWEST.DBF";
    write("QWEST.DBF", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto opened = question_table::DbfReader::openFile(path);
    // A table that cannot be opened gives its error as the only line, and a read that fails midway
    // adds its error after the findings. Comparing the whole list therefore also proves that no
    // such error came up.
    if (!opened) return {opened.error().message()};
    const CheckResult result = checkBank(*opened, folder_);
    std::vector<std::string> lines;
    for (const Finding& finding : result.findings)
      lines.push_back(formatFinding("QWEST.DBF", finding));
    if (!result.read) lines.push_back(result.read.error().message());
    return lines;
  }

  std::filesystem::path folder_;
};

// The order fixes the indexes that the tests use: 0 and 1 are the question, 2 to 7 the variants, 8
// to 12 the answer, 13 PICT and 14 RNQ. Line m of variant n is at 2 * n + m - 1, so VAR32 is at 7.
// Texts are 90 wide so that a line too long for the 80-column screen still fits its field, and
// PICT's 12 hold a name such as DANGLING.PIC in full.
std::vector<TableField> sessionFields() {
  std::vector<TableField> fields;
  for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
                           "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5"}) {
    fields.push_back({name, 'C', 90});
  }
  fields.push_back({"PICT", 'C', 12});
  fields.push_back({"RNQ", 'N', 3});
  return fields;
}

// A question with three variants, the third one right, and its picture.
std::vector<std::string> goodQuestion(std::string picture = "GOOD.PIC") {
  // One slot for each of sessionFields' 15 fields. The table holds CP866 bytes, so the Russian
  // texts are converted, while plain ASCII is the same in both encodings. Used unchanged, with its
  // picture present, the record gives no finding, so whatever a test reports comes from what it
  // altered.
  std::vector<std::string> record(15, "");
  record[0] = base::utf8ToCp866("Сколько будет 2 + 2?").value();
  record[2] = "1. 3";
  record[4] = "2. 5";
  record[6] = "3. 4";
  record[8] = base::utf8ToCp866("Четыре.").value();
  record[13] = std::move(picture);
  record[14] = "3";
  return record;
}

TEST_F(BankCheck, FindsEveryFaultOfAQuestion) {
  write("GOOD.PIC", questionPicture(320, 100));
  write("WIDE.PIC", pictureHeader(4, 41, 10));
  write("MODE2.PIC", pictureHeader(2, 10, 10));
  write("lower.pic", pictureHeader(2, 10, 10));  // found as the trainer finds it, then judged
  write("missing.png", std::vector<std::uint8_t>{0x89, 0x50, 0x4E, 0x47});

  // Every record starts out good and is then altered on its own. Findings count records from 1, so
  // records[1] is reported as record 2, and the untouched records[0] must not appear at all.
  std::vector<std::vector<std::string>> records(12, goodQuestion());
  records[1][6] = "";  // two variants, RNQ still 3
  records[2][0] = "   ";
  records[2][14] = "";
  records[3][2] = "";  // variant 1 blank
  records[3][14] = "0";
  // One character wider than the screen, yet within the field's 90, so the encoder does not have
  // to shorten it.
  records[4][1] = std::string(81, 'x');
  records[4][14] = "1.5";
  records[5][6] = "";
  records[5][7] = "x";  // VAR32 without VAR31
  // With VAR31 blank the question counts two variants, so RNQ must be 2 here, or a second finding
  // would join the warning about VAR32.
  records[5][14] = "2";
  // The tab is the fifth character after "2. a", which is the column the finding names.
  records[6][4] = "2. a\tb";
  records[7][13] = "WIDE.PIC";
  records[8][13] = "MODE2.PIC";
  records[9][13] = "MISSING.PIC";
  records[10][13] = "LOWER.PIC";
  records[11][13] = "";  // no picture is fine
  records[11][4] = "5";  // variant 2 without its number
  records[11][6] = "3) 4";
  const auto fields = sessionFields();
  std::string bytes = encodeDbf(fields, records, {2024, 5, 17});
  std::size_t recordLength = 1;
  for (const auto& field : fields) recordLength += field.length;
  // Sets the deletion mark, the first byte of a record. The header is 32 bytes, 32 for each of the
  // 15 fields and an end byte, 513 in all. A record is the mark and 1185 bytes of fields, 1186, so
  // record 2 starts at byte 1699.
  bytes[32 + 32 * fields.size() + 1 + 1 * recordLength] = '*';  // record 2

  EXPECT_EQ(check(bytes),
            (std::vector<std::string>{
                "QWEST.DBF: warning: record 2: deleted, but asked like any other record",
                "QWEST.DBF: record 2: RNQ: 3, but the question has 2 variants",
                "QWEST.DBF: record 3: QWEST1 is blank",
                "QWEST.DBF: record 3: RNQ is blank, so no variant is the right one",
                "QWEST.DBF: record 4: variant 1 (VAR11, VAR12) is blank",
                "QWEST.DBF: record 4: RNQ: 0 is not a variant number (1 to 3)",
                "QWEST.DBF: record 5: QWEST2: 81 characters, wider than the 80-column screen",
                "QWEST.DBF: record 5: RNQ: 1.5 is not a variant number (1 to 3)",
                "QWEST.DBF: warning: record 6: VAR32 holds text but VAR31 is blank, so the "
                "question has 2 variants: VAR32 still shows as variant 3's second line, and 3 "
                "is not taken as an answer",
                "QWEST.DBF: record 7: VAR21: control byte 0x09 at column 5, not CP866 text",
                "QWEST.DBF: record 8: PICT: WIDE.PIC is 328 x 10 pixels and does not fit on the "
                "screen at x 320, y 70 (at most 320 x 280; 320 x 168 keeps it beside the "
                "variants, above the prompt)",
                "QWEST.DBF: record 9: PICT: MODE2.PIC is a picture for mode index 2, not for the "
                "640 x 350 mode (4)",
                "QWEST.DBF: record 10: PICT: picture MISSING.PIC is missing, but the drawing "
                "missing.png is beside it: make the picture of it with trenazher-picture encode "
                "missing.png -o MISSING.PIC --kind question --fit",
                "QWEST.DBF: record 11: PICT: LOWER.PIC is a picture for mode index 2, not for the "
                "640 x 350 mode (4)",
                "QWEST.DBF: warning: record 12: VAR21 does not begin with its number '2. ', as the "
                "screen lists the variants under the prompt to enter the right one's number",
                "QWEST.DBF: warning: record 12: VAR31 does not begin with its number '3. ', as the "
                "screen lists the variants under the prompt to enter the right one's number",
            }));
}

TEST_F(BankCheck, FindsWhatIsWrongWithTheTableAsAWhole) {
  std::vector<TableField> fields = sessionFields();
  // RNQ is the last field, so this leaves PICT at index 13 as the last one.
  fields.pop_back();              // no RNQ
  fields[13] = {"PICT", 'N', 3};  // PICT a number
  // Two records with no values given, which are stored as blanks. With VAR31 blank each counts as
  // a question of two variants, so only variants 1 and 2 are reported blank. Faults in the table's
  // structure do not stop the records from being checked.
  std::string bytes = encodeDbf(fields, std::vector<std::vector<std::string>>(2), {2024, 5, 17});
  // Byte 4 is the low byte of the header's 32-bit record count, so the count becomes 5 while the
  // file still holds 2 records. Byte 29 is the code page mark.
  bytes[4] = 5;      // the header counts 5 records
  bytes[29] = 0x01;  // CP437, not CP866
  EXPECT_EQ(check(bytes),
            (std::vector<std::string>{
                "QWEST.DBF: field PICT is not a character field",
                "QWEST.DBF: field RNQ is missing",
                "QWEST.DBF: the header counts 5 records, the file holds 2",
                "QWEST.DBF: warning: code page mark 0x01 is not CP866's (0x26); the texts are read "
                "as CP866",
                "QWEST.DBF: record 1: QWEST1 is blank",
                "QWEST.DBF: record 1: variant 1 (VAR11, VAR12) is blank",
                "QWEST.DBF: record 1: variant 2 (VAR21, VAR22) is blank",
                "QWEST.DBF: record 2: QWEST1 is blank",
                "QWEST.DBF: record 2: variant 1 (VAR11, VAR12) is blank",
                "QWEST.DBF: record 2: variant 2 (VAR21, VAR22) is blank",
            }));
  EXPECT_EQ(check(encodeDbf(sessionFields(), {}, {2024, 5, 17})),
            (std::vector<std::string>{"QWEST.DBF: the table has no records"}));
}

// What the question screen would show wrongly: one question beside the picture P.PIC.
struct ScreenCase {
  const char* name;
  std::vector<std::uint8_t> picture;
  std::vector<std::pair<int, std::string>> fields;  // index in the record, text
  std::vector<std::string> findings;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string k40(40, 'x');
const std::string k41(41, 'x');
// Variant v's first line of `width` characters, beginning with its number.
std::string variantLine(int v, std::size_t width) {
  // The number, the full stop and the space take three characters, so v must be a single digit and
  // the width at least 3; a smaller width would wrap round to a huge length. For 41 the line is
  // "1. " and 38 letters.
  return std::to_string(v) + ". " + std::string(width - 3, 'x');
}
// The first half of a picture file.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes) {
  // Half of the file still holds the header, so it is recognised as a picture and told as damaged,
  // not as some other kind of file.
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A picture 98 pixels tall at y 70 reaches text row 11 (pixel row 167); row 8 is VAR11, rows
// 11 and 12 VAR21 and VAR22, row 17 the prompt and row 21 the help line.
const ScreenCase kScreenCases[] = {
    {"FortyCharactersBesideAPicture",
     questionPicture(320, 98),
     {{2, variantLine(1, 40)}, {4, variantLine(2, 40)}},
     {}},
    {"VariantCoveredFromColumn41",
     questionPicture(8, 98),
     {{2, variantLine(1, 41)}},
     {"QWEST.DBF: record 1: VAR11: 41 characters, but the picture P.PIC covers the line from "
      "column 41 on: keep it to 40 characters beside a picture, or make the picture shorter"}},
    {"OnlyTheRowsThePictureReaches",
     questionPicture(320, 98),
     {{4, variantLine(2, 41)}, {5, k41}, {7, std::string(67, 'x')}},
     {"QWEST.DBF: record 1: VAR21: 41 characters, but the picture P.PIC covers the line from "
      "column 41 on: keep it to 40 characters beside a picture, or make the picture shorter"}},
    {"TallestAbovePrompt", questionPicture(320, 168), {}, {}},
    {"ReachesPrompt",
     questionPicture(320, 169),
     {},
     {"QWEST.DBF: record 1: PICT: P.PIC is 169 pixels tall and reaches down to the prompt, which "
      "is written over it: at most 168 pixels keep it above the prompt"}},
    {"ReachesPromptAndHelpLine",
     questionPicture(16, 250),
     {},
     {"QWEST.DBF: record 1: PICT: P.PIC is 250 pixels tall and reaches down to the prompt and "
      "the help line, which are written over it: at most 168 pixels keep it above the prompt"}},
    {"Damaged",
     cut(questionPicture(320, 20)),
     {},
     {"QWEST.DBF: record 1: PICT: P.PIC is damaged: the file ends inside the rows (truncated)"}},
    {"PngDrawing",
     kPngHead,
     {},
     {"QWEST.DBF: record 1: PICT: P.PIC is a PNG drawing, not a picture made by encode: rename "
      "it P.png and run trenazher-picture encode P.png --kind question -o P.PIC"}},
    {"ScreenPicture",
     screenPicture(),
     {},
     {"QWEST.DBF: record 1: PICT: P.PIC is a screen picture (such as tren.pic), not a question "
      "picture: make one from a drawing with trenazher-picture encode --kind question"}},
};

// BankCheck is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second ::testing::Test base.
class ScreenRules : public BankCheck, public ::testing::WithParamInterface<ScreenCase> {};

// Text rows are 14 pixels high. A picture 98 pixels tall ends at pixel row 167, inside text row
// 11, so 41 characters are reported in VAR21 but not in VAR22 on row 12, which starts at 168. A
// height of 168 ends at 237, just above the prompt's first pixel row, 238, and 169 touches it. A
// height of 250 ends at 319 and so also crosses the help line, which starts at 294. Even a picture
// 8 pixels wide covers column 41.
TEST_P(ScreenRules, SaysWhatTheScreenWouldShowWrongly) {
  write("P.PIC", GetParam().picture);
  std::vector<std::string> record = goodQuestion("P.PIC");
  // Replaces single fields of the good question before the table is encoded. Their indexes follow
  // sessionFields.
  for (const auto& [index, value] : GetParam().fields) record[index] = value;
  EXPECT_EQ(check(encodeDbf(sessionFields(), std::vector<std::vector<std::string>>{record},
                            {2024, 5, 17})),
            GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenRules, ::testing::ValuesIn(kScreenCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A picture that is no file is told as what it is, not as "an empty file"; tren.pic alike.
TEST_F(BankCheck, APictureThatIsNoFileIsToldAsWhatItIs) {
  std::filesystem::create_directory(folder_ / "DIR.PIC");
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // here does. The checker must therefore see what kind of file it is before reading, or the test
  // would hang.
  ASSERT_EQ(::mkfifo((folder_ / "FIFO.PIC").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", folder_ / "DEV.PIC");
  // Link targets are relative to the link's own folder, so LOOP.PIC points at itself, and
  // DANGLING.PIC at a name that is not there.
  std::filesystem::create_symlink("LOOP.PIC", folder_ / "LOOP.PIC");
  std::filesystem::create_symlink("NONE.PIC", folder_ / "DANGLING.PIC");
  std::vector<std::vector<std::string>> records;
  for (const char* name : {"DIR.PIC", "FIFO.PIC", "DEV.PIC", "LOOP.PIC", "DANGLING.PIC"}) {
    records.push_back(goodQuestion(name));
  }
  // The good tren.pic from SetUp has to go before a folder can take its name. Its finding belongs
  // to no record and comes ahead of theirs.
  std::filesystem::remove(folder_ / "tren.pic");
  std::filesystem::create_directory(folder_ / "tren.pic");
  EXPECT_EQ(check(encodeDbf(sessionFields(), records, {2024, 5, 17})),
            (std::vector<std::string>{
                "QWEST.DBF: tren.pic cannot be read: Is a directory",
                "QWEST.DBF: record 1: PICT: picture DIR.PIC cannot be read: Is a directory",
                "QWEST.DBF: record 2: PICT: picture FIFO.PIC cannot be read: not a regular file",
                "QWEST.DBF: record 3: PICT: picture DEV.PIC cannot be read: not a regular file",
                "QWEST.DBF: record 4: PICT: picture LOOP.PIC cannot be read: Too many levels of "
                "symbolic links",
                "QWEST.DBF: record 5: PICT: picture DANGLING.PIC cannot be read: a link to a file "
                "that does not exist",
            }));
}

TEST_F(BankCheck, SaysWhatIsWrongWithTheScreenPicture) {
  const struct {
    const char* name;
    std::optional<std::vector<std::uint8_t>> screen;  // nothing: no tren.pic
    std::string finding;
  } cases[] = {
      {"missing", std::nullopt,
       "QWEST.DBF: warning: the screen picture tren.pic is missing, so the menu is drawn on an "
       "empty screen"},
      {"cut", cut(screenPicture()),
       "QWEST.DBF: tren.pic is damaged, so the menu shows less than it holds: the file ends "
       "inside"},
      {"png", kPngHead,
       "QWEST.DBF: tren.pic is a PNG drawing, not a picture made by encode: rename it tren.png "
       "and run trenazher-picture encode tren.png --kind screen -o tren.pic"},
      {"question picture", questionPicture(8, 8),
       "QWEST.DBF: tren.pic is a question picture, not a screen picture: make one from a drawing "
       "with trenazher-picture encode --kind screen"},
      {"other mode", otherMode(screenPicture()),
       "QWEST.DBF: tren.pic is a screen picture for mode index 3, not for the 640 x 350 mode (4): "
       "make it again with trenazher-picture encode --kind screen"},
  };
  for (const auto& c : cases) {
    // Clears what SetUp or the case before left behind, so that the "missing" case really has no
    // tren.pic.
    std::filesystem::remove(folder_ / "tren.pic");
    if (c.screen) write("tren.pic", *c.screen);
    // The question names no picture, so the one finding that is allowed must be about tren.pic.
    const auto lines = check(encodeDbf(
        sessionFields(), std::vector<std::vector<std::string>>{goodQuestion("")}, {2024, 5, 17}));
    ASSERT_EQ(lines.size(), 1u) << c.name;
    // Only the beginning is compared, because the message for the cut picture goes on after "the
    // file ends inside".
    EXPECT_EQ(lines[0].substr(0, c.finding.size()), c.finding) << c.name;
  }
}

TEST_F(BankCheck, WarnsOfBytesAfterAPictureThatAreNeverRead) {
  std::vector<std::uint8_t> question = questionPicture(320, 100);
  // The pictures themselves stay whole, so the extra bytes give warnings and no error. The two
  // counts differ, 200 and 300, so a count taken from the wrong file would show.
  question.insert(question.end(), 200, 0);
  write("GOOD.PIC", question);
  std::vector<std::uint8_t> screen = screenPicture();
  screen.insert(screen.end(), 300, 0xAA);
  write("tren.pic", screen);
  const auto lines = check(encodeDbf(
      sessionFields(), std::vector<std::vector<std::string>>{goodQuestion()}, {2024, 5, 17}));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "QWEST.DBF: warning: tren.pic has 300 bytes after its picture that the "
                       "trainer never reads",
                       "QWEST.DBF: warning: record 1: PICT: GOOD.PIC has 200 bytes after its "
                       "picture that the trainer never reads"}));
}

// A 4 MB table of zeros (a sparse file), every one of its 262 000 records full of findings: a
// control byte in each text, RNQ no number, a picture named "\0". Reported as they come, they
// fit in 32 MB of address space; kept, they took 100 times that.
TEST_F(BankCheck, ReportsMillionsOfFindingsInBoundedMemory) {
  if (!testing::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address space limit under the sanitizer";
  std::vector<TableField> fields;
  // Every field is one byte wide. With the deletion mark in front, the 15 fields make the record
  // of 16 bytes that the sums below rely on.
  for (std::string_view name : question_table::kSessionFields) {
    fields.push_back({std::string(name), name == "RNQ" ? 'N' : 'C', 1});
  }
  std::string header = encodeDbf(fields, {}, {2024, 5, 17});
  // Left in place, the mark would come before the first record and shift every record by one byte.
  header.pop_back();  // the end mark
  // As many whole records as fit in 4 MB after the header: (4194304 - 513) / 16 = 262111. The loop
  // below writes that count little-endian into header bytes 4 to 7, as DF FF 03 00.
  const std::uint32_t records = ((4u << 20) - static_cast<std::uint32_t>(header.size())) / 16;
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
  const auto table = folder_ / "QWEST.DBF";
  std::ofstream(table, std::ios::binary) << header;
  // Growing the file fills it with zero bytes, which become the records. The stream above is a
  // temporary and already closed, so the header is in the file before it is resized.
  std::filesystem::resize_file(table, header.size() + std::uint64_t{records} * 16);

  const auto outcome = folder_ / "outcome.txt";
  // The limit applies to a whole process, so the check runs in a child. Running out of memory
  // there ends the child alone, and the test still reports it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set before the table is opened, so that opening it counts towards the 32 MB as well as
    // checking it.
    testing::limitAddressSpaceGrowth(32u << 20);
    try {
      std::uint64_t count = 0;
      std::string last;
      std::ofstream out(outcome);
      auto reader = question_table::DbfReader::openFile(table);
      if (!reader) {
        out << reader.error().message() << std::endl;
        std::_Exit(1);
      }
      // Hands over each finding as it is made, so only the latest line is kept in memory. The
      // first 17 go to the file: the 16 of record 1 and the first of record 2, which shows where
      // one record ends and the next begins.
      const CheckSummary summary = checkBank(*reader, folder_, [&](const Finding& finding) {
        last = formatFinding("QWEST.DBF", finding);
        if (count++ < 17) out << last << "\n";
        return true;
      });
      // std::_Exit runs no destructors, so the stream has to be flushed here by std::endl. Leaving
      // that way also keeps the child out of TearDown, which would delete the folder while the
      // parent still needs it.
      out << count << "\n" << last << "\n" << (summary.read ? "read" : "not read") << std::endl;
      std::_Exit(out ? 0 : 1);
    } catch (const std::bad_alloc&) {
      std::_Exit(2);
    }
  }
  int status = 0;
  // The outcome file is complete only once the child has ended. The status shown on failure is the
  // raw wait status, so exit code 2, for memory that ran out, appears as 512.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check died: " << status;
  std::ifstream in(outcome);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> expected;
  // Record 1 gives 14 control byte findings, PICT's among them, then one for RNQ and one for the
  // missing picture. These 16 for each record give the total expected below, 16 * 262111 =
  // 4193776.
  for (std::string_view name : question_table::kSessionFields) {
    if (name == "RNQ") continue;
    expected.push_back("QWEST.DBF: record 1: " + std::string(name) +
                       ": control byte 0x00 at column 1, not CP866 text");
  }
  expected.push_back("QWEST.DBF: record 1: RNQ: '\\x00' is not a number");
  expected.push_back("QWEST.DBF: record 1: PICT: picture \\x00 is missing");
  expected.push_back("QWEST.DBF: record 2: QWEST1: control byte 0x00 at column 1, not CP866 text");
  expected.push_back(std::to_string(std::uint64_t{records} * 16));
  expected.push_back("QWEST.DBF: record " + std::to_string(records) +
                     ": PICT: picture \\x00 is missing");
  expected.push_back("read");
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace trenazher::bank
