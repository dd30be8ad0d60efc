// Banks as they come from DOS disks: file names in any letter case, Cyrillic names spelled in
// UTF-8 or in CP866. The trainer, run headless, and trenazher-bank check must find the same files.
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/fixture_bank.h"
#include "tools/bank/check/bank_check.h"

namespace trenazher::testing {
namespace {

// Selects which bytes writeFiles puts under a name; the name itself decides nothing, so a case can
// give any spelling to any content.
enum class Kind { kTable, kScreenPicture, kQuestionPicture };

struct File {
  std::string name;  // bytes as the file system holds them; '/' makes folders
  Kind kind;
};

// When tableFound is false the test stops after the error checks, so screenResult and
// pictureResults are not read. Otherwise pictureResults needs one entry for each of picts, in the
// same order.
struct FilesCase {
  const char* what;
  std::vector<File> files;
  std::vector<std::string> picts;  // UTF-8, stored in CP866: one question each
  bool tableFound;
  int screenResult;                 // LOADHALO("tren.pic")
  std::vector<int> pictureResults;  // LOADPIC of each question
};

std::string screenPicture() {
  std::string bytes(2048, '\0');  // four empty plane streams, one 512-byte block each
  bytes[7] = 1;
  bytes[10] = 4;
  return bytes;
}

// The explicit length 8 is needed because the header holds zero bytes: built from a plain literal,
// the string would end after four. The second half has no zero byte, so it needs no length; the
// whole is 16 bytes.
std::string questionPicture() {
  return std::string("CGr\x04\x00\x01\x01\x00", 8) +
         std::string("\x01\xFF\x01\xFF\x01\xFF\x01\xFF");
}

// Lets writeBank build a real table, takes its bytes into memory and writes them back under each
// table name of the case. Two tables in one case are therefore identical but for their names.
void writeFiles(const std::filesystem::path& folder, const FilesCase& c) {
  std::vector<Question> questions;
  for (const std::string& pict : c.picts) {
    Question q;
    q.q1 = "Вопрос";
    q.v11 = "1. Да";
    q.v21 = "2. Нет";
    q.pict = pict;
    q.rnq = "1";
    questions.push_back(q);
  }
  writeBank(folder, questions);
  const std::string table = [&] {
    std::ifstream in(folder / "QWEST.DBF", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The original must go before the case's files are written, or its upper-case spelling would
  // stay beside a name such as qwest.dbf and make two candidates out of one.
  std::filesystem::remove(folder / "QWEST.DBF");
  for (const File& file : c.files) {
    const std::filesystem::path path = folder / file.name;
    // Makes the folder for names such as Pics/tri.pic; for a plain name the parent is the bank
    // folder, which is already there, and nothing happens.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << (file.kind == Kind::kTable           ? table
            : file.kind == Kind::kScreenPicture ? screenPicture()
                                                : questionPicture());
  }
}

// The result of each call of `name` in the trace, in order.
std::vector<int> results(const TrainerRun& run, const std::string& name) {
  std::vector<int> found;
  // The bracket keeps a longer function name that starts with the same letters from matching.
  // Searching again from i + 1 moves past the line just read, and a negative index ends the loop.
  for (int i = run.find(name + "("); i >= 0; i = run.find(name + "(", i + 1)) {
    const std::string& line = run.trace[static_cast<std::size_t>(i)];
    // Takes the number after the last arrow, so a line ending in "-> -4" gives -4. Each matching
    // line must carry an arrow and a number, since std::stoi throws where it finds no digits.
    found.push_back(std::stoi(line.substr(line.rfind("-> ") + 3)));
  }
  return found;
}

// Must stay above kCases, which copies it: objects of one source file that need run-time
// initialization get it in order of definition.
const std::string kCp866Tri = base::utf8ToCp866("Три.PIC").value();

// A name matched by two files fails just like a missing one: -4 for the screen picture and -1 for
// a question's. Other pictures of the same bank still load, as ONE.PIC does beside the doubled
// TRI.PIC.
const FilesCase kCases[] = {
    {"lower-case table and pictures",
     {{"qwest.dbf", Kind::kTable},
      {"tren.pic", Kind::kScreenPicture},
      {"kart1.pic", Kind::kQuestionPicture}},
     {"KART1.PIC"},
     true,
     0,
     {0}},
    {"mixed-case names and a picture folder",
     {{"Qwest.Dbf", Kind::kTable},
      {"TREN.PIC", Kind::kScreenPicture},
      {"kART1.pic", Kind::kQuestionPicture},
      {"Pics/tri.pic", Kind::kQuestionPicture}},
     {"Kart1.PIC", "PICS\\TRI.PIC"},
     true,
     0,
     {0, 0}},
    {"Cyrillic picture named in UTF-8",
     {{"QWEST.DBF", Kind::kTable},
      {"tren.pic", Kind::kScreenPicture},
      {"три.pic", Kind::kQuestionPicture}},
     {"ТРИ.PIC"},
     true,
     0,
     {0}},
    {"Cyrillic picture named in CP866",
     {{"QWEST.DBF", Kind::kTable},
      {"tren.pic", Kind::kScreenPicture},
      {kCp866Tri, Kind::kQuestionPicture}},
     {"три.pic"},
     true,
     0,
     {0}},
    {"two files differ only in case",
     {{"QWEST.DBF", Kind::kTable},
      {"TREN.PIC", Kind::kScreenPicture},
      {"Tren.pic", Kind::kScreenPicture},
      {"tri.pic", Kind::kQuestionPicture},
      {"Tri.pic", Kind::kQuestionPicture},
      {"one.pic", Kind::kQuestionPicture}},
     {"TRI.PIC", "ONE.PIC"},
     true,
     -4,
     {-1, 0}},
    {"missing files",
     {{"QWEST.DBF", Kind::kTable}, {"kart1.pic", Kind::kQuestionPicture}},
     {"KART2.PIC", "kart1.pic", ""},
     true,
     -4,
     {-1, 0, -1}},
    {"two tables differ only in case",
     {{"qwest.dbf", Kind::kTable}, {"QWEST.dbf", Kind::kTable}, {"tren.pic", Kind::kScreenPicture}},
     {"X.PIC"},
     false,
     0,
     {}},
};

TEST(BankFiles, TrainerAndCheckFindTheSameFiles) {
  for (const FilesCase& c : kCases) {
    SCOPED_TRACE(c.what);
    BankFolder folder("files");
    writeFiles(folder.path(), c);

    // A training session walks every question with Down, then Esc and leave.
    std::string script = "key Enter\n";
    // Starts at 1 because Enter already shows the first question: three pictures need two Downs.
    for (std::size_t i = 1; i < c.picts.size(); ++i) script += "key Down\n";
    script += c.tableFound ? "key Esc\nkey End\nkey Enter\n" : "key n\n";
    ::testing::internal::CaptureStderr();
    const TrainerRun run = runTrainer(folder, script);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);

    auto table = bank::findTable(folder.path() / "QWEST.DBF");
    EXPECT_EQ(table.ok(), c.tableFound);
    // SETGRMODE in the trace serves as the sign that the trainer got past opening the table, so
    // its verdict can be held against that of findTable.
    EXPECT_EQ(run.find("SETGRMODE") >= 0, c.tableFound);
    if (!c.tableFound) {
      // The message names QWEST.dbf first although the case creates qwest.dbf first, so the order
      // expected here is not the order of creation.
      EXPECT_EQ(table.error().message(),
                (folder.path() / "QWEST.DBF").string() +
                    ": not found: QWEST.dbf and qwest.dbf differ only in letter case");
      EXPECT_NE(stderrText.find("cannot use the question table QWEST.DBF in "), std::string::npos);
      continue;
    }
    const std::vector<int> screen = results(run, "LOADHALO");
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.front(), c.screenResult);
    // Compares the whole list, so an extra or a missing LOADPIC call fails the test as surely as a
    // wrong result does.
    EXPECT_EQ(results(run, "LOADPIC"), c.pictureResults);

    auto opened = question_table::DbfReader::openFile(*table);
    ASSERT_TRUE(opened.ok());
    const bank::CheckResult checked = bank::checkBank(*opened, folder.path());
    // True when some finding for this record mentions the given text. Record 0 is used for the
    // screen picture, which belongs to no question; questions count from 1.
    auto problem = [&](std::uint32_t record, std::string_view about) {
      return std::any_of(checked.findings.begin(), checked.findings.end(), [&](const auto& f) {
        return f.record == record && f.text.find(about) != std::string::npos;
      });
    };
    EXPECT_EQ(problem(0, "tren.pic"), c.screenResult != 0);
    // In the case of missing files, record 1 must have a finding and record 2 none. Record 3 must
    // have none either, although its LOADPIC gave -1, because its PICT is blank.
    for (std::uint32_t n = 1; n <= c.pictureResults.size(); ++n) {
      // A blank PICT is a question without a picture, which check does not mind.
      const bool blank = c.picts[n - 1].empty();
      EXPECT_EQ(problem(n, "PICT"), c.pictureResults[n - 1] != 0 && !blank) << "record " << n;
    }
  }
}

// The table is tried four times, at the start and after each Y, yet three lines are expected: the
// second try fails for the same reason as the first and must add nothing.
TEST(BankFiles, TableThatCannotBeOpenedIsOneLineOnStandardErrorForEachNewReason) {
  BankFolder folder("stderr");
  ::testing::internal::CaptureStderr();
  // Twice missing, then empty, then with a folder in its place, then N.
  const TrainerRun run =
      runTrainer(folder, "key Y\nshot empty\nkey Y\nshot folder\nkey Y\nkey N\n", {},
                 [&](const std::string& shot) {
                   if (shot == "empty") {
                     std::ofstream(folder.path() / "qwest.dbf");
                   } else {
                     // The empty file has to go first; left in place, it would differ from the new
                     // folder's name only in letter case, and the reason reported could be that
                     // instead.
                     std::filesystem::remove(folder.path() / "qwest.dbf");
                     std::filesystem::create_directory(folder.path() / "QWEST.DBF");
                   }
                 });
  const std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 0);
  // 43 is the length of the expected text, so whatever follows it on the screen is not compared.
  EXPECT_EQ(run.topRows.substr(0, 43), "Proc EX2 line 14, open error QWEST.DBF (21)");
  const std::string prefix = "trenazher: cannot use the question table ";
  const std::string in = " in " + folder.path().string() + ": ";
  EXPECT_EQ(text, prefix + "QWEST.DBF" + in + "No such file or directory\n" + prefix + "qwest.dbf" +
                      in + "the file is empty\n" + prefix + "QWEST.DBF" + in + "Is a directory\n");
}

}  // namespace
}  // namespace trenazher::testing
