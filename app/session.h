#pragma once
// One question session over the open question table: a test ("t") or training ("e").

#include <cstdint>
#include <string_view>

#include "app/module_calls.h"
#include "app/question_table/question_table.h"

namespace trenazher::app {

// The most questions one session counts.
inline constexpr int kMaxQuestions = 40;

// Whether the answer entry must be repeated: a number outside 1..NMX, unless the key was Esc,
// or the Down arrow in training.
bool entryRejected(double N, int NMX, int LK1, bool training);

// The column of question line 1: centred when it is shorter than 78 characters without its
// leading and trailing blanks (an exact quotient; the screen takes its integer part).
double questionColumn(std::string_view line);

// What a session leaves behind, for the caller and for tests.
struct SessionResult {
  int SCORE = 0;
  int RSCORE = 0;
};

SessionResult QWEST(ModuleCalls& calls, QuestionTable& table, std::string_view REZ,
                    std::int16_t AUTOK);

}  // namespace trenazher::app
