// The bundled question bank through the whole trainer, headless: a test session that answers
// every question right and a training session that answers every one wrong, each over the
// whole bank. A typed number that the bank does not offer, a missing picture or a record whose
// answer text is short would show in the trace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/front/headless_run.h"
#include "question_table/question_table.h"

namespace trenazher {
namespace {

namespace fs = std::filesystem;

struct Record {
  int rightVariant = 0;
  int variants = 0;
  std::string picture;  // CP866, trailing blanks dropped
};

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<Record> readBank(const fs::path& table) {
  auto opened = question_table::QuestionTable::open(table);
  std::vector<Record> records;
  if (!opened) return records;
  auto& bank = *opened;
  for (bank.goFirst(); !bank.atEnd(); bank.skip(1)) {
    Record r;
    r.rightVariant = static_cast<int>(bank.fieldNumber("RNQ"));
    r.variants = withoutTrailingBlanks(bank.fieldText("VAR31")).empty() ? 2 : 3;
    r.picture = withoutTrailingBlanks(bank.fieldText("PICT"));
    records.push_back(r);
  }
  return records;
}

class SampleBank : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("trenazher-sample-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_ / "shots");
    records_ = readBank(bankFolder_ / "QWEST.DBF");
    ASSERT_GE(records_.size(), 20u) << "the sample bank cannot be read, or is too small";
  }
  void TearDown() override { fs::remove_all(work_); }

  // Runs the trainer in the bank's folder; returns its exit status and fills `trace_`.
  int run(const std::string& script) {
    std::ofstream(work_ / "script.txt") << script;
    app::HeadlessOptions options;
    options.script = (work_ / "script.txt").string();
    options.trace = (work_ / "trace.txt").string();
    options.shots = (work_ / "shots").string();
    const int status = app::runHeadless(options, {}, {}, bankFolder_);
    std::ifstream in(work_ / "trace.txt");
    for (std::string line; std::getline(in, line);) trace_.push_back(line);
    return status;
  }

  int count(const std::string& part) const {
    int n = 0;
    for (const auto& line : trace_) n += line.find(part) != std::string::npos;
    return n;
  }

  const fs::path bankFolder_ = fs::path(TRENAZHER_SOURCE_DIR) / "sample";
  fs::path work_;
  std::vector<Record> records_;
  std::vector<std::string> trace_;
};

// One question: the number and Enter once the question is on the screen, then the 3-second
// continue prompt runs out by itself.
void answer(std::ostringstream& script, int number) {
  script << "type " << number << "\nkey Enter\nwait 4\n";
}

TEST_F(SampleBank, TestAndTrainingSessionsOverTheWholeBank) {
  std::ostringstream script;
  script << "wait 1\nkey Up\nkey Enter\nwait 1\n";  // the menu starts on training; item 1 tests
  for (const Record& r : records_) answer(script, r.rightVariant);
  script << "key Esc\nwait 4\n";  // at the entry of the first question again: the report
  script << "key Down\nkey Enter\nwait 1\n";  // back on item 1; item 2 trains
  for (const Record& r : records_) answer(script, r.rightVariant == 1 ? r.variants : 1);
  script << "key Esc\nwait 1\nkey Down\nkey Enter\nwait 1\n";  // item 3 leaves

  ASSERT_EQ(run(script.str()), 0) << "the run did not leave through item 3";
  const int questions = static_cast<int>(records_.size());
  EXPECT_EQ(count("Недопустимый вариант ответа"), 0);
  EXPECT_EQ(count("\"ОТВЕТ ПРАВИЛЬНЫЙ\""), questions) << "every right number judged right";
  EXPECT_EQ(count("\"ОТВЕТ НЕПРАВИЛЬНЫЙ\""), questions) << "every wrong number judged wrong";
  const std::string n = std::to_string(questions);
  EXPECT_EQ(count("\"Вы ответили правильно на " + n + " из " + n + " вопросов .\""), 1);

  // Training wrote five lines of answer text for every record, none of them blank.
  for (int row = 19; row <= 23; ++row) {
    const std::string call = "GSAY(" + std::to_string(row) + ", 0, \"";
    int written = 0;
    for (const auto& line : trace_) {
      const auto at = line.find(call);
      if (at == std::string::npos) continue;
      ++written;
      EXPECT_NE(line[at + call.size()], ' ') << "a blank or indented answer line: " << line;
    }
    EXPECT_EQ(written, questions) << "answer text row " << row;
  }

  // Every picture a record names was drawn, in both sessions.
  int pictures = 0;
  for (const Record& r : records_) pictures += !r.picture.empty();
  EXPECT_GE(pictures, 6);
  EXPECT_EQ(count("LOADHALO(\"tren.pic\") -> 0"), 3) << "the screen picture at start and after "
                                                        "each session";
  int drawn = 0, refused = 0;
  for (const auto& line : trace_) {
    if (line.find(" LOADPIC(\"") == std::string::npos || line.find("LOADPIC(\"\"") != line.npos)
      continue;
    (line.ends_with("-> 0") ? drawn : refused) += 1;
  }
  EXPECT_EQ(refused, 0);
  const int firstAgain = !records_.front().picture.empty();  // shown again before each Esc
  EXPECT_EQ(drawn, 2 * (pictures + firstAgain));
}

}  // namespace
}  // namespace trenazher
