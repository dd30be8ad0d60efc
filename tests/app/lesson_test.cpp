// The trainer's options for lessons, run headless: --patient, --once and --question.
#include <gtest/gtest.h>

#include <numeric>
#include <regex>

#include "testing/fixture_bank.h"

namespace trenazher::testing {
namespace {

constexpr const char* kLeave = "key End\nkey Enter\n";

app::LessonOptions patient() {
  app::LessonOptions options;
  options.patient = true;
  return options;
}

// Where the screen next changes after the first trace line that starts with `marker`: how long
// after it (in hundredths), and the call that changes it.
struct NextChange {
  int afterHundredths = -1;
  std::string call;
};
NextChange nextChange(const TrainerRun& run, const std::string& marker) {
  const int at = run.find(marker);
  if (at < 0) return {};
  for (std::size_t i = static_cast<std::size_t>(at) + 1; i < run.trace.size(); ++i) {
    const int time = run.timeOf(static_cast<int>(i));
    if (time > run.timeOf(at)) {
      return {time - run.timeOf(at), run.trace[i].substr(run.trace[i].find(' ') + 1)};
    }
  }
  return {};
}

TEST(PatientLesson, TimedScreensStayUntilTheirKey) {
  const struct {
    const char* name;
    const char* script;  // each waits ten minutes on the screen, then presses its key
    const char* marker;  // drawn when the screen is complete
    int designedHundredths;
    const char* keyBrings;  // the call that the key starts, as the screen's own key table says
  } cases[] = {
      {"menu", "wait 600\nkey Down\n", "GRECTANGLE(438, 55, 634, 100, 12)", 1000,
       "GRECTANGLE(438, 55, 634, 100, 15)"},
      {"test verdict and continue prompt",
       "key Up\nkey Enter\ntype 1\nkey Enter\nwait 600\nkey Esc\n",
       "GSAY(17, 10, \"ОТВЕТ ПРАВИЛЬНЫЙ\", 14)", 300, "GBAR(0, 250, 639, 349, 0)"},
      {"training answer text", "key Enter\ntype 2\nkey Enter\nwait 600\nkey Space\n",
       "GSAY(23, 0, ", 300, "GCLEAR()"},
      {"report", "key Up\nkey Enter\nkey Esc\nwait 600\nkey Enter\n",
       "GRECTANGLE(79, 269, 561, 333)", 300, "GCLEAR()"},
  };
  BankFolder folder("patient");
  writeBank(folder.path(), numberedQuestions(3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TrainerRun designed = runTrainer(folder, c.script);
    EXPECT_EQ(nextChange(designed, c.marker).afterHundredths, c.designedHundredths);

    const TrainerRun lesson = runTrainer(folder, c.script, {}, {}, patient());
    const NextChange change = nextChange(lesson, c.marker);
    EXPECT_EQ(change.afterHundredths, 60000) << "the screen changed before its key";
    EXPECT_EQ(change.call.substr(0, std::string(c.keyBrings).size()), c.keyBrings);
  }
}

TEST(PatientLesson, NoSessionAnswersByItself) {
  BankFolder folder("patient-menu");
  writeBank(folder.path(), numberedQuestions(3));
  const TrainerRun run = runTrainer(folder, std::string("wait 3600\n") + kLeave, {}, {}, patient());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.find("GCLEAR"), -1);
  EXPECT_EQ(run.find("GSAY(17, 35, \"1\", 12)"), -1);
}

// The records a run's test sessions asked, in order, by their question line.
std::vector<int> askedRecords(const TrainerRun& run, int from) {
  static const std::regex kQuestion("GSAY\\(2, [0-9.]+, \"Вопрос номер ([0-9]+) ");
  std::vector<int> records;
  for (std::size_t i = static_cast<std::size_t>(from); i < run.trace.size(); ++i) {
    std::smatch match;
    if (std::regex_search(run.trace[i], match, kQuestion)) records.push_back(std::stoi(match[1]));
  }
  return records;
}

TEST(OnceLesson, TestAsksEachRecordOnceFromTheFirst) {
  const struct {
    const char* name;
    int records;
    int asked;
  } cases[] = {{"a bank shorter than a session", 5, 5}, {"a bank longer than a session", 41, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankFolder folder("once");
    writeBank(folder.path(), numberedQuestions(c.records));
    // Training first moves the table on to record 3; the test still starts at record 1.
    std::string script = "key Enter\nkey Down\nkey Down\nkey Esc\nkey Up\nkey Enter\n";
    for (int i = 0; i < c.asked; ++i) script += "type 1\nkey Enter\nkey Space\n";
    script += std::string("key Enter\n") + kLeave;
    app::LessonOptions once;
    once.once = true;
    const TrainerRun run = runTrainer(folder, script, {}, {}, once);
    EXPECT_EQ(run.status, 0);
    const int test = run.find("GSAY(0, 40, \"Режим : ТЕСТИРОВАНИЕ\", 13)");
    ASSERT_GE(test, 0);
    std::vector<int> expected(static_cast<std::size_t>(c.asked));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(askedRecords(run, test), expected);
    const std::string n = std::to_string(c.asked);
    EXPECT_GE(
        run.find("GSAY(21, 17, \"Вы ответили правильно на " + n + " из " + n + " вопросов .\")"),
        0);
  }
}

app::LessonOptions atQuestion(std::uint32_t record) {
  app::LessonOptions options;
  options.question = record;
  return options;
}

constexpr const char* kTrainingTitle = "GSAY(0, 62, \"Режим : ОБУЧЕНИЕ\", 13)";
constexpr const char* kMenuFrame = "GRECTANGLE(33, 9, 288, 55, 15)";

// Training at the record at once: no screen picture and no menu before it, the question on the
// screen from the start; after it the menu's screen, on the training item, and the table goes on
// from where that session left it.
TEST(QuestionLesson, TrainingBeginsAtTheRecordAndTheMenuFollows) {
  const struct {
    const char* name;
    int records;
    std::uint32_t question;
    std::vector<int> asked;  // the records of the first session, then of training from the menu
  } cases[] = {
      {"a record in the middle", 5, 3, {3, 4, 4}},
      {"the last record, then the first", 5, 5, {5, 1, 1}},
      {"the only record", 1, 1, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankFolder folder("question");
    writeBank(folder.path(), numberedQuestions(c.records));
    // Record N answered right, the next one left with Esc at its entry; then training from the
    // menu asks that one again.
    const TrainerRun run = runTrainer(
        folder,
        std::string("type 1\nkey Enter\nkey Space\nkey Esc\n") + "key Enter\nkey Esc\n" + kLeave,
        {}, {}, atQuestion(c.question));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.notices.empty());
    const int title = run.find(kTrainingTitle);
    ASSERT_GE(title, 0);
    EXPECT_EQ(run.timeOf(title), 0) << "the menu's 10 seconds were waited";
    EXPECT_EQ(run.find("LOADHALO"), run.find("LOADHALO", title)) << "the screen picture first";
    EXPECT_EQ(run.find(kMenuFrame), run.find(kMenuFrame, title)) << "the menu first";
    EXPECT_EQ(askedRecords(run, 0), c.asked);
    EXPECT_GE(run.find("GSAY(17, 10, \"ОТВЕТ ПРАВИЛЬНЫЙ\", 14)", title), 0);
    // Esc: the menu's screen as after a session chosen in the menu, the highlight on training.
    const int restored = run.find("LOADHALO(\"tren.pic\")", title);
    ASSERT_GE(restored, 0);
    EXPECT_EQ(run.find("GCLEAR()", restored - 1), restored - 1);
    EXPECT_GE(run.find("GRECTANGLE(438, 55, 634, 100, 12)", restored), 0);
    EXPECT_LT(run.find("GRECTANGLE(438, 55, 634, 100, 12)", restored),
              run.find("GSAY(0, 62", restored));
    EXPECT_EQ(run.finalMode, 3);
  }
}

// A record the table does not have starts nothing: the run is the designed one, and says why
// on standard error and beside the screen.
TEST(QuestionLesson, ARecordBeyondTheTableLeavesTheDesignedRun) {
  const struct {
    const char* name;
    int records;
    std::uint32_t question;
    const char* said;
  } cases[] = {
      {"one past the last", 5, 6, "QWEST.DBF holds 5 records, not record 6: the menu comes first"},
      {"far beyond", 1, 4000000000u,
       "QWEST.DBF holds 1 record, not record 4000000000: the menu comes first"},
      {"an empty table", 0, 1, "QWEST.DBF holds 0 records, not record 1: the menu comes first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankFolder folder("question-beyond");
    writeBank(folder.path(), numberedQuestions(c.records));
    const std::string script = std::string("wait 3\nkey Enter\nkey Esc\n") + kLeave;
    const TrainerRun designed = runTrainer(folder, script);
    ::testing::internal::CaptureStderr();
    const TrainerRun run = runTrainer(folder, script, {}, {}, atQuestion(c.question));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.trace, designed.trace);
    ASSERT_EQ(run.notices.size(), 1u);
    EXPECT_TRUE(run.notices[0].ends_with(c.said)) << run.notices[0];
    EXPECT_EQ(errors, "trenazher: " + run.notices[0] + "\n");
  }
}

}  // namespace
}  // namespace trenazher::testing
