/*
 * Gathers lines into one question per call: text lines pile up until answer lines follow, and an
 * ANSWER: line closes the question and marks the right answer. Broken questions are returned too,
 * with the reason in notImportable, so that the caller can report them and go on. Besides the
 * stream's position, the state kept between calls is a line read too far, which the next call
 * takes before reading again.
 */
#include "tools/bank/lms/aiken_reader.h"

#include "base/messages.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/sources/source_line.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

// The letter of an answer line ("A. text", "B) text"), or 0.
char answerLetter(std::string_view line) {
  // A bare "A." counts as an answer with empty text, but "A.text" does not: a blank must follow
  // the mark.
  if (line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')') &&
      (line.size() == 2 || line[2] == ' ' || line[2] == '\t')) {
    return line[0];
  }
  return 0;
}

std::optional<std::string_view> answerLine(std::string_view line) {
  if (!line.starts_with("ANSWER:")) return std::nullopt;
  line.remove_prefix(7);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

Result<std::optional<Question>> AikenReader::next() {
  Question question;
  std::vector<char> letters;
  std::string text;
  std::size_t held = 0;
  while (true) {
    std::string line;
    std::size_t lineNumber = in_.line();
    bool any = false;
    if (pending_) {
      std::tie(line, lineNumber) = *pending_;
      pending_.reset();
      any = true;
    } else {
      auto read = readSourceLine(in_, held, 0);
      if (!read) return read.error();
      line = std::move(read->text);
      any = read->any;
      if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    held += line.size();
    // Line numbers start at 1, so 0 marks a question that has no line yet.
    const bool started = question.line != 0;
    if (!any) {
      // No line and no question begun: the empty optional tells the caller that the file is done.
      if (!started) return std::optional<Question>();
      question.text = collapseBlanks(text);
      question.notImportable = tr("the file ends before its ANSWER: line");
      return std::optional<Question>(std::move(question));
    }
    if (collapseBlanks(line).empty()) continue;
    if (!started) question.line = lineNumber;
    if (const auto answer = answerLine(line)) {
      question.text = collapseBlanks(text);
      if (question.answers.empty()) {
        question.notImportable = tr("an ANSWER: line without answers before it");
      } else if (answer->size() != 1) {
        // Also reached by a bare "ANSWER:", whose letter is empty, and by "ANSWER: AB".
        question.notImportable = tr("ANSWER: names '{1}', not one letter", std::string(*answer));
      } else {
        bool named = false;
        for (std::size_t i = 0; i < letters.size(); ++i) {
          if (letters[i] == (*answer)[0]) {
            question.answers[i].right = true;
            named = true;
          }
        }
        if (!named) {
          question.notImportable = tr("ANSWER: {1} names no answer", std::string(*answer));
        }
      }
      return std::optional<Question>(std::move(question));
    }
    // The first line of a question is text even when it looks like an answer, so "A. Smith wrote"
    // can open one.
    if (const char letter = answerLetter(line); letter != 0 && !text.empty()) {
      letters.push_back(letter);
      question.answers.push_back({collapseBlanks(std::string_view(line).substr(2)), false, {}});
      continue;
    }
    if (!question.answers.empty()) {
      // A line that is no answer after the answers: this question has ended without its
      // ANSWER: line, and the line starts the next one.
      pending_.emplace(line, lineNumber);
      question.text = collapseBlanks(text);
      question.notImportable = tr("the answers end without an ANSWER: line");
      return std::optional<Question>(std::move(question));
    }
    text += " " + line;
  }
}

}  // namespace trenazher::bank
