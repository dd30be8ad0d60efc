// The trainer's options for lessons, run headless: --patient and --once.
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

}  // namespace
}  // namespace trenazher::testing
