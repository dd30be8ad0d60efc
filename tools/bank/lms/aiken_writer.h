#pragma once
// Questions in the Aiken format: the question on one line, each answer on a line of its own
// after a letter ("A. "), then "ANSWER: " and the right one's letter. Aiken keeps no feedback
// and no pictures.

#include <string>

#include "tools/bank/lms/question.h"

namespace trenazher::bank {

// One question and the blank line after it; without a right answer, no ANSWER line.
std::string aikenQuestion(const Question& question);

}  // namespace trenazher::bank
