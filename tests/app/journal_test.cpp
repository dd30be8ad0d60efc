// The results journal: its rows as a spreadsheet reads them, and the file that several trainers
// append to at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <sstream>

#include "app/front/file_journal.h"
#include "app/front/headless_run.h"
#include "app/front/lesson_run.h"
#include "testing/fixture_bank.h"

namespace trenazher::testing {
namespace {

constexpr const char* kLeave = "key End\nkey Enter\n";
constexpr std::size_t kCells = 7 + 3 * 40;

// Reads CSV as RFC 4180 has it, independently of the writer: rows of cells.
std::vector<std::vector<std::string>> readCsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::exchange(cell, {}));
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(std::exchange(cell, {}));
      rows.push_back(std::exchange(row, {}));
      ++i;
    } else {
      cell += c;
    }
  }
  EXPECT_TRUE(cell.empty() && row.empty() && !quoted) << "the last row is not ended";
  return rows;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The journal kept in memory, as the web keeps it.
struct MemoryJournal final : app::JournalWriter {
  std::string text;
  Status append(std::string_view header, std::string_view row) override {
    if (text.empty()) text = header;
    text += row;
    return {};
  }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TEST(Journal, RowsOfATestAndATrainingSession) {
  BankFolder folder("journal-rows");
  writeBank(folder.path(), numberedQuestions(3));
  MemoryJournal memory;
  std::ostringstream errors;
  app::Journal journal(memory, errors);
  app::LessonOptions options;
  options.student = "Иванов, Пётр \"Петя\"";
  const std::string& student = options.student;
  const TrainerRun run = runTrainer(folder,
                                    std::string("key Up\nkey Enter\n") +
                                        "type 1\nkey Enter\nkey Space\n"  // record 1, right
                                        "type 2\nkey Enter\n"             // record 2, wrong
                                        "wait 75\nkey Esc\nkey Enter\n"   // the report at 00:01:15
                                        "key Down\nkey Enter\n"           // training at record 3
                                        "key Down\n"                      // record 3 moved past
                                        "type 2\nkey Enter\nkey Esc\n" +  // record 1, wrong
                                        kLeave,
                                    {}, {}, options, &journal);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(errors.str(), "");
  ASSERT_EQ(memory.text.substr(0, 3), kByteOrderMark);
  const auto rows = readCsv(std::string_view(memory.text).substr(3));
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), kCells);
  EXPECT_EQ(rows[0][0], "Дата");
  EXPECT_EQ(rows[0][7], "Вопрос 1: запись");
  EXPECT_EQ(rows[0][kCells - 1], "Вопрос 40: итог");

  const std::string bank = folder.path().string();
  using Cells = std::vector<std::string>;
  EXPECT_EQ(Cells(rows[1].begin(), rows[1].begin() + 13),
            (Cells{"2000-01-01", "00:01:15", student, bank, "тестирование", "2", "1", "1", "1",
                   "правильно", "2", "2", "неправильно"}));
  EXPECT_EQ(Cells(rows[2].begin(), rows[2].begin() + 13),
            (Cells{"2000-01-01", "00:01:15", student, bank, "обучение", "2", "0", "3", "", "вперёд",
                   "1", "2", "неправильно"}));
  EXPECT_EQ(rows[1][13], "") << "cells of questions not asked are empty";
}

// Headless runs as a teacher starts them, with --journal and the bank's folder on the command
// line, from another folder: only the sessions a student chose and answered write their rows.
TEST(Journal, OnlySessionsTheStudentAnsweredAreResults) {
  BankFolder folder("journal-runs");
  const std::filesystem::path bank = folder.path() / "Физика 9";
  std::filesystem::create_directories(bank);
  writeBank(bank, numberedQuestions(3));
  // A self-chosen session answers by itself until Esc; the test's report then goes on by
  // itself after 3 seconds.
  const std::string ownTest = "key Up\nkey Enter\ntype 1\nkey Enter\nkey Esc\nwait 4\n";
  const std::string leave = kLeave;
  const struct {
    const char* name;
    std::string script;
    bool patient;
    std::vector<std::string> modes;  // the rows' modes, and their first question's verdict
    std::vector<std::string> firstVerdicts;
  } cases[] = {
      {"SelfChosenTraining", "wait 25\nkey Esc\nwait 1\n" + leave, false, {}, {}},
      {"SelfChosenTest", "key Up\nwait 25\nkey Esc\nwait 4\n" + leave, false, {}, {}},
      {"KeyChosenTest", ownTest + leave, false, {"тестирование"}, {"правильно"}},
      {"KeyChosenTraining",
       "key Enter\ntype 2\nkey Enter\nkey Esc\n" + leave,
       false,
       {"обучение"},
       {"неправильно"}},
      {"SelfChosenAfterAKeyChosenOne",
       ownTest + "wait 25\nkey Esc\nwait 4\n" + leave,
       false,
       {"тестирование"},
       {"правильно"}},
      {"PatientSessions",
       "wait 60\nkey Up\nkey Enter\ntype 1\nkey Enter\nkey Esc\nkey Space\n" + leave,
       true,
       {"тестирование"},
       {"правильно"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path journal = folder.path() / (std::string(c.name) + ".csv");
    std::ofstream(folder.path() / "keys.txt") << c.script;
    app::HeadlessOptions options;
    options.script = (folder.path() / "keys.txt").string();
    app::LessonCommand lesson;
    lesson.journal = journal.string();
    lesson.options.student = "Анна";
    lesson.options.patient = c.patient;
    ::testing::internal::CaptureStderr();
    const int status = app::runHeadless(options, {}, lesson, bank);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << errors;
    const std::string text = readFile(journal);
    ASSERT_EQ(text.substr(0, 3), kByteOrderMark) << "the journal is made at the start";
    const auto rows = readCsv(std::string_view(text).substr(3));
    EXPECT_EQ(rows.size(), 1 + c.modes.size());
    if (rows.size() != 1 + c.modes.size()) continue;
    for (std::size_t i = 0; i < c.modes.size(); ++i) {
      const auto& row = rows[i + 1];
      ASSERT_EQ(row.size(), kCells);
      EXPECT_EQ(row[2], "Анна");
      EXPECT_EQ(row[3], bank.string()) << "the bank's folder as given";
      EXPECT_EQ(row[4], c.modes[i]);
      EXPECT_EQ(row[7], "1") << "record 1 first";
      EXPECT_EQ(row[9], c.firstVerdicts[i]);
    }
  }
}

// The web page names the bank by the chosen folder's own name, which is all the browser tells
// of it; without a name the bank is the folder's path (above).
TEST(Journal, TheBankAsTheLessonNamesIt) {
  BankFolder folder("journal-named");
  writeBank(folder.path(), numberedQuestions(3));
  MemoryJournal memory;
  std::ostringstream errors;
  app::Journal journal(memory, errors);
  app::LessonOptions options;
  options.bank = "Физика 9";
  const TrainerRun run = runTrainer(
      folder, std::string("key Up\nkey Enter\ntype 1\nkey Enter\nkey Esc\nkey Enter\n") + kLeave,
      {}, {}, options, &journal);
  EXPECT_EQ(run.status, 0);
  const auto rows = readCsv(std::string_view(memory.text).substr(kByteOrderMark.size()));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][3], "Физика 9");
}

TEST(Journal, NamesAndFoldersStayText) {
  const struct {
    const char* name;
    const char* student;
    const char* cell;  // as the spreadsheet reads it
  } cases[] = {
      {"plain", "Анна", "Анна"},
      {"comma", "Петров, Иван", "Петров, Иван"},
      {"quotes", "\"Ася\"", "\"Ася\""},
      {"line end", "Анна\r\nБорис", "Анна\r\nБорис"},
      {"formula", "=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"sign", "-1+2", "'-1+2"},
      {"at sign", "@SUM(A1)", "'@SUM(A1)"},
      {"formula after a semicolon", "Иванов;=1+1;", "Иванов;'=1+1;"},
      {"sign after a semicolon", "a;+1", "a;'+1"},
      {"at sign after a tab", "b\t@SUM(1)", "b\t'@SUM(1)"},
      {"minus after a comma", "c,-2", "c,'-2"},
      {"each piece", "=1;=2", "'=1;'=2"},
      {"a sign inside a piece stays", "Анна-Мария;x=1", "Анна-Мария;x=1"},
  };
  for (const auto& c : cases) {
    app::JournalEntry entry;
    entry.student = c.student;
    entry.bank = c.student;
    const auto rows = readCsv(app::journalRow(entry));
    ASSERT_EQ(rows.size(), 1u) << c.name;
    ASSERT_EQ(rows[0].size(), kCells) << c.name;
    EXPECT_EQ(rows[0][2], c.cell) << c.name;
    EXPECT_EQ(rows[0][3], c.cell) << c.name;
  }
}

// A spreadsheet that splits rows on semicolons or tabs (a Russian locale's CSV) and does not
// take the quotes: no piece of the row it makes is a formula, and a quoted cell stays whole for
// one that does take them.
TEST(Journal, NoSeparatorOfAnotherLocaleStartsAFormula) {
  for (const char* student : {"Иванов;=1+1;", "a;+1", "b\t@SUM(1)", "c,-2;-3\t=4"}) {
    app::JournalEntry entry;
    entry.student = student;
    const std::string row = app::journalRow(entry);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= row.size(); ++i) {
      if (i < row.size() && std::string_view(",;\t").find(row[i]) == std::string_view::npos)
        continue;
      std::string_view piece = std::string_view(row).substr(start, i - start);
      if (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
      EXPECT_TRUE(piece.empty() ||
                  std::string_view("=+-@").find(piece.front()) == std::string_view::npos)
          << student << ": " << piece;
      start = i + 1;
    }
    const std::size_t semicolon = std::string_view(student).find_first_of(";\t");
    if (semicolon != std::string_view::npos) {
      EXPECT_NE(row.find(",\""), std::string::npos) << student << ": the cell is not quoted";
    }
  }
}

TEST(FileJournal, HeaderOnlyWhenTheFileIsNewOrEmpty) {
  BankFolder folder("journal-file");
  const struct {
    const char* name;
    std::optional<std::string> before;
    std::string after;
  } cases[] = {
      {"new", std::nullopt, "H\r\nA\r\nB\r\n"},
      {"empty", "", "H\r\nA\r\nB\r\n"},
      {"with rows", "H\r\nX\r\n", "H\r\nX\r\nA\r\nB\r\n"},
  };
  for (const auto& c : cases) {
    const auto path = folder.path() / (std::string(c.name) + ".csv");
    if (c.before) std::ofstream(path, std::ios::binary) << *c.before;
    app::FileJournal journal(path);
    EXPECT_TRUE(journal.append("H\r\n", "").ok()) << c.name;
    EXPECT_TRUE(journal.append("H\r\n", "A\r\n").ok()) << c.name;
    EXPECT_TRUE(journal.append("H\r\n", "B\r\n").ok()) << c.name;
    EXPECT_EQ(readFile(path), c.after) << c.name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3)
      << "nothing left behind";
}

TEST(FileJournal, OneThatCannotBeWrittenIsNamedOnceAndTheLessonGoesOn) {
  BankFolder folder("journal-fails");
  writeBank(folder.path(), numberedQuestions(3));
  const auto path = folder.path() / "no such folder" / "journal.csv";
  app::FileJournal file(path);
  std::ostringstream errors;
  app::Journal journal(file, errors);
  // Two tests, the second from the menu that comes back on the test's item.
  const std::string test = "key Enter\ntype 1\nkey Enter\nkey Esc\nkey Enter\n";
  const TrainerRun run =
      runTrainer(folder, "key Up\n" + test + test + kLeave, {}, {}, {}, &journal);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.count("GSAY(21, 17, \"Вы ответили правильно на 1 из 1 вопросов .\")"), 2);
  EXPECT_EQ(errors.str(), "trenazher: " + path.string() +
                              ": cannot create: No such file or directory; the trainer goes on "
                              "without the journal\n");
}

// A full disk (here a file size limit, which cuts the write short as a full disk does) leaves
// the journal as it was, not with half a row for the next to be glued to, and the message gives
// the system's reason, not "Input/output error".
TEST(FileJournal, ARowThatDoesNotFitLeavesNoPartBehind) {
  BankFolder folder("journal-full");
  const auto path = folder.path() / "journal.csv";
  std::ofstream(path, std::ios::binary) << "H\r\nA\r\n";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    app::FileJournal journal(path);
    const Status appended = journal.append("H\r\n", std::string(40, 'B') + "\r\n");
    const std::string expected = path.string() + ": cannot write: " + std::strerror(EFBIG);
    ::_exit(!appended && appended.error().message() == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(path), "H\r\nA\r\n");
  app::FileJournal journal(path);
  ASSERT_TRUE(journal.append("H\r\n", "C\r\n"));
  EXPECT_EQ(readFile(path), "H\r\nA\r\nC\r\n");
}

// The lesson as the front-end runs it: the journal's failure is said beside the screen as well,
// once, as on standard error.
TEST(FileJournal, OneThatCannotBeWrittenIsShownBesideTheScreen) {
  BankFolder folder("journal-shown");
  writeBank(folder.path(), numberedQuestions(3));
  app::LessonCommand lesson;
  lesson.journal = (folder.path() / "journal.csv").string();
  std::filesystem::create_directory(lesson.journal);  // a folder where the file should be
  const std::string test = "key Enter\ntype 1\nkey Enter\nkey Esc\nkey Enter\n";
  platform::HeadlessPlatform headless(
      platform::parseKeyScript("key Up\n" + test + test + kLeave).value(), 0, true);
  app::Machine machine({headless, headless, headless}, {}, folder.path());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app::runLesson(machine, lesson), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string text =
      lesson.journal + ": cannot open: Is a directory; the trainer goes on without the journal";
  EXPECT_EQ(said, "trenazher: " + text + "\n");
  EXPECT_EQ(headless.notices(), std::vector<std::string>{text});
}

TEST(FileJournal, TwoProcessesAppendWholeRows) {
  BankFolder folder("journal-shared");
  const auto path = folder.path() / "journal.csv";
  constexpr int kRows = 300;
  const std::string header = "header\r\n";
  // Rows of a few kilobytes, each of one letter, so that a row cut by another shows.
  auto row = [](char letter, int i) {
    return std::string(1000 + static_cast<std::size_t>(i) * 7, letter) + "\r\n";
  };
  std::vector<pid_t> children;
  for (char letter : {'a', 'b'}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      app::FileJournal journal(path);
      for (int i = 0; i < kRows; ++i) {
        if (!journal.append(header, row(letter, i))) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = readFile(path);
  ASSERT_EQ(text.substr(0, header.size()), header);
  std::map<char, int> next;
  std::size_t at = header.size();
  while (at < text.size()) {
    const char letter = text[at];
    ASSERT_TRUE(letter == 'a' || letter == 'b') << "at byte " << at;
    const std::string expected = row(letter, next[letter]++);
    ASSERT_EQ(text.compare(at, expected.size(), expected), 0) << "a row cut at byte " << at;
    at += expected.size();
  }
  EXPECT_EQ(next['a'], kRows);
  EXPECT_EQ(next['b'], kRows);
}

}  // namespace
}  // namespace trenazher::testing
