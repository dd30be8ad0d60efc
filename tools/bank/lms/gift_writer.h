#pragma once
// Questions as GIFT, the text format of Moodle's question bank: a title, the text in plain
// format, the answers in braces, "=" before the right one and "~" before the others, each wrong
// one followed by "#" and its feedback.

#include <string>
#include <string_view>

#include "tools/bank/lms/question.h"

namespace trenazher::bank {

// `text` with GIFT's special characters ~ = # { } : and \ escaped by a backslash.
std::string giftEscaped(std::string_view text);

// One question and the blank line after it.
std::string giftQuestion(const Question& question);

}  // namespace trenazher::bank
