/*
 * Writes a question as Aiken lines, lettering the answers by position: the third gets 'C'. Should
 * several answers be right, the last one's letter is written.
 */
#include "tools/bank/lms/aiken_writer.h"

namespace trenazher::bank {

std::string aikenQuestion(const Question& question) {
  std::string out = question.text + "\n";
  std::string right;
  for (std::size_t i = 0; i < question.answers.size(); ++i) {
    const char letter = static_cast<char>('A' + i);
    out += std::string(1, letter) + ". " + question.answers[i].text + "\n";
    if (question.answers[i].right) right = std::string(1, letter);
  }
  if (!right.empty()) out += "ANSWER: " + right + "\n";
  out += "\n";
  return out;
}

}  // namespace trenazher::bank
