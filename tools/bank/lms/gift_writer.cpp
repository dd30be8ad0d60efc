/*
 * Writes a question as one GIFT block, with every text passed through giftEscaped() so that only
 * the marks added here act as marks: an answer "x=1" is written "x\=1".
 */
#include "tools/bank/lms/gift_writer.h"

namespace trenazher::bank {

std::string giftEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string giftQuestion(const Question& question) {
  // The plain format keeps a '<' in the text from being read as HTML.
  std::string out =
      "::" + giftEscaped(question.name) + "::[plain]" + giftEscaped(question.text) + " {\n";
  for (const QuestionAnswer& answer : question.answers) {
    out += answer.right ? "\t=" : "\t~";
    out += giftEscaped(answer.text);
    if (!answer.feedback.empty()) out += "#" + giftEscaped(answer.feedback);
    out += '\n';
  }
  // The general feedback, shown after any answer.
  if (!question.feedback.empty()) out += "\t####" + giftEscaped(question.feedback) + "\n";
  out += "}\n\n";
  return out;
}

}  // namespace trenazher::bank
