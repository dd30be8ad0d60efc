#pragma once
// One question session over the open question table: a test ("t") or training ("e").

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lesson_options.h"
#include "app/module_calls.h"
#include "question_table/question_table.h"

namespace trenazher::app {

// The most questions one session counts.
inline constexpr int kMaxQuestions = 40;

// Whether the answer entry must be repeated: a number outside 1..NMX, unless the key was Esc,
// or the Down arrow in training.
bool entryRejected(double N, int NMX, int LK1, bool training);

// The column of question line 1: centred when it is shorter than 78 characters without its
// leading and trailing blanks (an exact quotient; the screen takes its integer part).
double questionColumn(std::string_view line);

// Where variants 1 to NMX are on the question screen, for a pointer: each one's two lines, from
// the left edge to the picture's column.
std::vector<ScreenBox> variantBoxes(int NMX);

// How a counted question screen was left: its answer judged, or in training an arrow key.
enum class Verdict { Right, Wrong, Forward, Back };

// One counted question screen: the record it showed and the number entered on it.
struct AskedQuestion {
  std::uint32_t record = 0;
  double answer = 0;
  Verdict verdict = Verdict::Wrong;
  double rightAnswer = 0;       // the record's RNQ (judged answers)
  std::int64_t shownAt = 0;     // the machine's clock, in hundredths: the screen drawn
  std::int64_t answeredAt = 0;  // the answer entered
  std::string question;         // the question's first line, as the table holds it (CP866)
  friend bool operator==(const AskedQuestion&, const AskedQuestion&) = default;
};

// What a session leaves behind, for the caller and for tests: the counts of the report and
// each counted question screen in order (SCORE of them).
struct SessionResult {
  int SCORE = 0;
  int RSCORE = 0;
  std::vector<AskedQuestion> asked;
};

// `ended` is told the result once, as soon as the session's questions are over: before a test's
// report, so that a result is kept even when the program is closed while the report shows.
SessionResult QWEST(ModuleCalls& calls, question_table::QuestionTable& table, std::string_view REZ,
                    std::int16_t AUTOK, const LessonOptions& options = {},
                    const std::function<void(const SessionResult&)>& ended = {});

}  // namespace trenazher::app
