// The watch over runs of the trainer: it must stop the traces that break a session rule and let
// the real program's runs through, counting what they did.
#include "hardening/trainer_watch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "app/texts.h"
#include "base/cp866.h"
#include "graphics/trace_format.h"
#include "hardening/banks.h"
#include "hardening/trainer_drive.h"
#include "platform/headless/headless_platform.h"

namespace trenazher::hardening {
namespace {

namespace texts = app::texts;

std::string record(char letter) {
  // The Cyrillic word becomes one byte a letter here, so the text is 8 bytes long and the three
  // records differ only in their last letter.
  std::string text = base::utf8ToCp866(std::string("Вопрос ") + letter).value();
  // Padding follows the conversion because the length is counted in CP866 bytes. In UTF-8 the text
  // takes 14 bytes, so padding it there to 80 would leave only 74 after converting.
  text.resize(80, ' ');
  return text;
}
// The traces name these records by index from 0, while the watch's messages count from 1: "record
// 2" in a message is kRecords[1].
const std::vector<std::string> kRecords = {record('A'), record('B'), record('C')};

// A call as the watch sees it; one without a name stands for a wait of the program.
struct Traced {
  std::string name;
  std::vector<graphics::Value> arguments;
  graphics::Value result;

  // A broken rule leaves through here as an InvariantBroken exception, so a trace is replayed only
  // up to the first entry that breaks one.
  void showTo(TrainerWatch& watch) const {
    if (name.empty()) {
      watch.onWait();
    } else {
      watch.onCall({0, name, arguments, result});
    }
  }
};

// The result matters for LASTKEY, where it carries the key code; the other calls built here leave
// it at 0.
Traced traced(std::string_view name, std::initializer_list<graphics::Value> arguments,
              graphics::Value result = 0) {
  return {std::string(name), arguments, std::move(result)};
}
Traced say(int row, int column, std::string_view text, int colour) {
  return traced("GSAY", {row, column, std::string(text), colour});
}
Traced title() {
  return say(0, 2, texts::kTitle, 13);
}
Traced testing() {
  return say(0, 40, texts::kModeTesting, 13);
}
Traced training() {
  return say(0, 62, texts::kModeTraining, 13);
}
// The index goes unchecked into kRecords and must be 0 to 2; longer traces wrap it with a
// remainder first.
Traced shows(int recordIndex) {
  return say(2, 36, kRecords[recordIndex], 11);
}
// The key arrives as the result of the call, not as an argument. The cases use 13 for Enter, 27
// for Esc, 5 for Up and 24 for Down.
Traced key(int code) {
  return traced("LASTKEY", {}, code);
}
Traced right() {
  return say(17, 10, texts::kRight, 14);
}
Traced wrong() {
  return say(17, 10, texts::kWrong, 12);
}
Traced invalid() {
  return say(19, 16, texts::kInvalidAnswer, 12);
}
Traced menu() {
  return traced("LOADHALO", {"tren.pic"});
}
Traced report(int rights, int of) {
  return traced("GSAY", {21, 17,
                         std::string(texts::kAnsweredRight) + std::to_string(rights) +
                             std::string(texts::kOutOf) + std::to_string(of) +
                             std::string(texts::kQuestions)});
}
// Its name is empty, which is what makes showTo report a wait instead of a call.
const Traced kWait;  // the program waits

std::vector<Traced> concat(std::initializer_list<std::vector<Traced>> parts) {
  std::vector<Traced> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// `count` question screens of training, each answered wrongly, from record `first`.
std::vector<Traced> screens(int count, int first = 0) {
  std::vector<Traced> lines;
  for (int i = first; i < first + count; ++i) {
    // The wait in each screen keeps long traces clear of the limit on calls without one, so that
    // the 40-screen rule alone decides. The verdict moves to the next record, which i % 3 follows:
    // after screen 39 on index 0, a second session starting at 40 opens on index 1.
    lines.insert(lines.end(), {title(), training(), shows(i % 3), kWait, key(13), wrong()});
  }
  return lines;
}

struct WatchCase {
  const char* name;
  std::vector<Traced> lines;
  const char* broken;  // what the watch says, or nullptr when the trace keeps the rules
  // GoogleTest finds this overload by argument lookup and prints the case by its name instead of
  // dumping the object's bytes.
  friend void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
};

// A verdict on index 0 leads to index 1, so showing index 2 is stopped and the message names the
// expected record: record 2. Up on index 0 in training wraps to index 2, hence record 3 when the
// screen stays; in a test, or after the invalid-answer message, Up moves nothing. Down just before
// the menu still counts, so the next session opens on index 1. A screen left with Esc before a
// verdict stays out of the report: one verdict makes 1 of 1, not 1 of 2.
const WatchCase kCases[] = {
    {"VerdictMovesToTheNextRecord",
     {title(), testing(), shows(0), key(13), right(), title(), testing(), shows(1)},
     nullptr},
    {"SkippedRecord", {title(), testing(), shows(0), right(), title(), shows(2)}, "record 2"},
    {"AfterTheLastRecordTheFirst",
     {title(), shows(0), right(), title(), shows(1), wrong(), title(), shows(2), right(), title(),
      shows(0)},
     nullptr},
    {"UpInTrainingStepsBack",
     {title(), training(), shows(0), key(5), title(), training(), shows(2)},
     nullptr},
    {"UpInTrainingThatStays",
     {title(), training(), shows(0), key(5), title(), training(), shows(0)},
     "record 3"},
    {"UpInATestIsNoMove",
     {title(), testing(), shows(0), key(5), right(), title(), testing(), shows(1)},
     nullptr},
    {"RefusedUpStays",
     {title(), training(), shows(0), key(5), invalid(), key(13), wrong(), title(), shows(1)},
     nullptr},
    {"DownAtTheEndOfASessionMovesTheNextOne",
     {title(), training(), shows(0), key(24), menu(), title(), training(), shows(1)},
     nullptr},
    {"FortyScreens", screens(40), nullptr},
    {"FortyFirstScreen", screens(41), "past the 40th"},
    {"FortyScreensInEachOfTwoSessions", concat({screens(40), {menu()}, screens(40, 40)}), nullptr},
    {"QuestionNumberOfTheScreen",
     {title(), testing(), say(0, 68, std::string(texts::kQuestionNumber) + " 1", 13)},
     nullptr},
    {"WrongQuestionNumber",
     {title(), testing(), say(0, 68, std::string(texts::kQuestionNumber) + " 2", 13)},
     "question number 1"},
    {"ReportOfTheVerdicts",
     {title(), testing(), shows(0), right(), title(), shows(1), wrong(), title(), shows(2), key(27),
      report(1, 2)},
     nullptr},
    {"ReportCountingTheScreenLeftWithEsc",
     {title(), testing(), shows(0), right(), title(), shows(1), key(27), report(1, 2)},
     "1 of 1"},
};

class TrainerWatchRules : public ::testing::TestWithParam<WatchCase> {};

TEST_P(TrainerWatchRules, StopsExactlyTheTracesThatBreakARule) {
  const WatchCase& c = GetParam();
  TrainerWatch watch(kRecords);
  // Stays empty when nothing is thrown. A case that expects a break then fails too, because its
  // text cannot be found in an empty string.
  std::string what;
  try {
    for (const Traced& call : c.lines) call.showTo(watch);
  } catch (const InvariantBroken& broken) {
    what = broken.what();
  }
  if (c.broken == nullptr) {
    EXPECT_EQ(what, "");
  } else {
    // Only a part of the message is compared, so the rest of its wording can change without
    // touching the cases.
    EXPECT_NE(what.find(c.broken), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Traces, TrainerWatchRules, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(TrainerWatch, StopsAProgramThatNeverWaits) {
  // The limit of 100 calls between waits is given here to keep the loops short.
  TrainerWatch watch(kRecords, 100);
  for (int i = 0; i < 100; ++i) key(0).showTo(watch);
  // The wait starts the count again. Without it the second loop would throw on its first call;
  // with it 100 more calls pass and the 101st is stopped.
  watch.onWait();
  for (int i = 0; i < 100; ++i) key(0).showTo(watch);
  EXPECT_THROW(key(0).showTo(watch), InvariantBroken);
}

TEST(TrainerWatch, ThereIsNoQuestionScreenWithoutQuestions) {
  TrainerWatch watch({});
  EXPECT_THROW(title().showTo(watch), InvariantBroken);
}

// The keys of a headless script, as the drive takes them.
std::vector<TimedKey> scriptKeys(const std::string& text) {
  const auto script = platform::parseKeyScript(text).value();
  std::vector<TimedKey> keys;
  std::int64_t time = 0;
  for (const platform::ScriptEvent& event : script.events()) {
    // Script events carry the time since the start, while the drive takes the gap since the
    // previous key: events at 100 and 250 hundredths become delays of 100 and 150.
    keys.push_back({*event.key, static_cast<std::int32_t>(event.timeHundredths - time)});
    time = event.timeHundredths;
  }
  return keys;
}

struct RunCase {
  const char* name;
  const char* bank;
  std::string script;
  WatchCounts counts;  // calls and waits not compared
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The counts follow from the keys. In TrainingArrowsBothWays the first screen and four arrows make
// 5 screens, and the single Enter after an answer makes the 1 verdict. FortyAnsweringThemselves
// types no answer, yet expects 40 verdicts and no report.
const RunCase kRuns[] = {
    {"FortyAnsweredInATest",
     "twelve",
     "key Up\nkey Enter\n" + repeated("type 1\nkey Enter\nkey Space\n", 40) +
         "key Enter\nkey End\nkey Enter\n",
     {.sessions = 1, .fullSessions = 1, .questionScreens = 40, .verdicts = 40, .reports = 1}},
    {"FortyAnsweringThemselves",
     "twelve",
     "wait 255\nkey Esc\nkey End\nkey Enter\n",
     {.sessions = 1, .fullSessions = 1, .questionScreens = 40, .verdicts = 40}},
    {"TrainingArrowsBothWays",
     "mixed",
     "key Enter\nkey Down\ntype 1\nkey Up\ntype 1\nkey Up\ntype 1\nkey Up\ntype 2\nkey Enter\n"
     "key Esc\nkey End\nkey Enter\n",
     {.sessions = 1, .questionScreens = 5, .verdicts = 1}},
    {"TestLeftAndResumed",
     "pictures",
     "key Up\nkey Enter\ntype 1\nkey Enter\nkey Esc\nkey Enter\nkey Enter\ntype 2\nkey Enter\n"
     "key Esc\nkey Enter\nkey End\nkey Enter\n",
     {.sessions = 2, .questionScreens = 2, .verdicts = 2, .reports = 2}},
    {"EmptyTable", "empty", "key Enter\nkey Space\nkey End\nkey Enter\n", {}},
};

class TrainerWatchRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(TrainerWatchRuns, HoldsOverTheRealTrainerAndCountsItsSessions) {
  const RunCase& c = GetParam();
  // The case name and process id keep the folders of cases running in parallel processes apart.
  const auto root = std::filesystem::temp_directory_path() /
                    ("trenazher-watch-" + std::string(c.name) + "-" + std::to_string(::getpid()));
  // A run that was cut short may have left a folder under the same name, since process ids are
  // reused.
  std::filesystem::remove_all(root);
  std::filesystem::path folder;
  for (const Bank& bank : writeBanks(root)) {
    if (bank.name == c.bank) folder = bank.folder;
  }
  TrainerWatch watch(questionLines(folder));
  RunOutcome outcome;
  // The watch throws from inside the run, so a broken rule in the real program appears here as an
  // unexpected exception.
  EXPECT_NO_THROW(outcome = runTrainerOnce(folder, scriptKeys(c.script), watch));
  std::filesystem::remove_all(root);
  // Every script ends with End and Enter to choose the way out; running out of keys first would
  // mean the program was not where the script supposed.
  EXPECT_FALSE(outcome.scriptEnded) << "the script leaves through the menu";
  // The counts are compared after the restart, so they have to survive it.
  watch.restart();
  const WatchCounts& got = watch.counts();
  EXPECT_EQ(got.sessions, c.counts.sessions);
  EXPECT_EQ(got.fullSessions, c.counts.fullSessions);
  EXPECT_EQ(got.questionScreens, c.counts.questionScreens);
  EXPECT_EQ(got.verdicts, c.counts.verdicts);
  EXPECT_EQ(got.reports, c.counts.reports);
}

INSTANTIATE_TEST_SUITE_P(Banks, TrainerWatchRuns, ::testing::ValuesIn(kRuns),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trenazher::hardening
