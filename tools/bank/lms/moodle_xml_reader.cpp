/*
 * Pulls XML events and builds one question per call of next(), which tracks the path of open
 * elements and copies the texts it knows into a RawQuestion. At the closing tag finish() reduces
 * those texts to plain ones and decides whether a record can hold the question. A question that
 * cannot comes back with its reason in notImportable, and the next call goes on after it; a wrong
 * structure, or a question over the size limit, ends the read with an error. Between calls only
 * the XML reader and inQuiz_ carry over.
 */
#include "tools/bank/lms/moodle_xml_reader.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/messages.h"
#include "tools/bank/lms/base64.h"
#include "tools/bank/lms/html_text.h"
#include "tools/bank/lms/picture_files.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

// A text of the question as the file holds it, with the format it is written in.
struct RawText {
  std::string text;
  std::string format;
};

struct RawAnswer {
  RawText text;
  RawText feedback;
  std::string fraction;
  std::size_t files = 0;
};

struct RawFile {
  std::string name;
  std::string encoding;
  std::string content;
};

// Filled by next() and used up by finish(), which moves strings out of it and may add to its
// files, so it can be finished only once.
struct RawQuestion {
  std::string type;
  std::size_t line = 0;
  RawText name;
  RawText text;
  RawText feedback;
  std::string single;
  std::vector<RawFile> files;
  std::vector<RawAnswer> answers;
  std::size_t otherFiles = 0;  // in feedback
  // Moodle 1.9's picture: its name in <image>, its bytes in <image_base64>.
  std::string image;
  std::string imageBase64;
};

// Markdown is treated as plain text, so its marks stay in the result. Any other format goes
// through the HTML reduction.
std::string plain(const RawText& raw) {
  if (raw.format == "plain_text" || raw.format == "markdown") return collapseBlanks(raw.text);
  return htmlToText(raw.text).text;
}

// A missing or unreadable fraction counts as 0 and so makes a wrong answer, as a negative one
// does.
double fractionOf(const std::string& text) {
  return base::leadingNumber(text).value_or(0);
}

std::string describedType(const std::string& type) {
  if (type == "shortanswer") return tr("a short-answer question, not multiple choice");
  if (type == "numerical") return tr("a numerical question, not multiple choice");
  if (type == "essay") return tr("an essay question, not multiple choice");
  if (type == "matching") return tr("a matching question, not multiple choice");
  if (type == "description") return tr("a description, not a question");
  if (type == "multianswer") return tr("an embedded-answers (cloze) question, not multiple choice");
  return tr("a question of type '{1}', not multiple choice", type);
}

// "50%": how a fraction of the grade is shown.
std::string percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%g%%", fraction);
  return text;
}

// The first reason found is returned, so the order of the checks decides what the user is told: a
// lost picture, then the type, several right answers, partial credit, and the other pictures last.
// Name and line are set before the first return because a skipped question is reported by them.
Question finish(RawQuestion& raw) {
  Question question;
  question.line = raw.line;
  question.name = plain(raw.name);
  const HtmlText text = raw.text.format == "plain_text" || raw.text.format == "markdown"
                            ? HtmlText{collapseBlanks(raw.text.text), 0}
                            : htmlToText(raw.text.text);
  question.text = text.text;
  question.feedback = plain(raw.feedback);
  if (!raw.imageBase64.empty() || !raw.image.empty()) {
    if (raw.imageBase64.empty()) {
      question.notImportable =
          tr("its picture {1} is not in the file (<image> without "
             "<image_base64>, as an export without its files has it)",
             raw.image);
      return question;
    }
    // From here on the old-style picture is treated like a file of the question text, so the
    // count, decoding and format checks below cover both kinds.
    raw.files.push_back(
        {raw.image.empty() ? "picture" : raw.image, "base64", std::move(raw.imageBase64)});
  }
  std::optional<std::string> partial;
  for (std::size_t i = 0; i < raw.answers.size(); ++i) {
    const RawAnswer& answer = raw.answers[i];
    const double fraction = fractionOf(answer.fraction);
    // Held back and not returned yet, because the type and the single element come first: a
    // multiple-answer question with two answers worth 50 is refused as multiple-answer, not for
    // partial credit. Only the first such answer is named.
    if (fraction > 0 && fraction < 100 && !partial) {
      partial =
          tr("answer {1} gives partial credit ({2}); a record has one right answer, worth "
             "all",
             i + 1, percent(fraction));
    }
    std::string answerText = plain(answer.text);
    if (raw.type == "truefalse") {
      // Moodle writes "true" and "false"; the trainer asks in Russian.
      if (answerText == "true") answerText = "Верно";
      if (answerText == "false") answerText = "Неверно";
    }
    question.answers.push_back({std::move(answerText), fraction > 0, plain(answer.feedback)});
  }
  if (raw.type == "truefalse") {
    // The true answer first, as the platform shows them.
    if (question.answers.size() == 2 && question.answers[1].text == "Верно") {
      std::swap(question.answers[0], question.answers[1]);
    }
  } else if (raw.type != "multichoice") {
    question.notImportable = describedType(raw.type);
    return question;
  }
  if (raw.single == "false" || raw.single == "0") {
    question.notImportable =
        tr("a multiple-answer question (<single> is false); a record has one right answer");
    return question;
  }
  if (partial) {
    question.notImportable = *partial;
    return question;
  }
  for (std::size_t i = 0; i < raw.answers.size(); ++i) {
    if (raw.answers[i].files > 0) {
      question.notImportable =
          tr("answer {1} has a picture; a record shows only the question's", i + 1);
      return question;
    }
  }
  if (raw.files.size() > 1) {
    question.notImportable = tr("has {1} pictures; a record shows one", raw.files.size());
    return question;
  }
  // Compares the images shown in the text with the files held: one image and no file is refused,
  // one of each passes, and a file that the text does not show is still used as the picture.
  if (text.images > raw.files.size()) {
    question.notImportable =
        tr("its text shows a picture that the file does not hold (an <img> of an outside "
           "address, say); a record's picture comes with the question, as a <file>");
    return question;
  }
  if (!raw.files.empty()) {
    RawFile& file = raw.files.front();
    auto bytes = file.encoding == "base64" ? decodeBase64(file.content) : std::nullopt;
    if (!bytes) {
      question.notImportable = tr("picture {1} is not base64", file.name);
    } else if (!isDrawingBytes(*bytes)) {
      question.notImportable =
          tr("picture {1} is not a PNG, JPEG, GIF or BMP picture; save it as PNG", file.name);
    } else {
      question.picture = QuestionPicture{file.name, std::move(*bytes)};
    }
  }
  // A picture in feedback is a loss to mention, not a reason to refuse, unlike one in an answer.
  if (raw.otherFiles > 0) {
    question.notKept.push_back(
        tr("the picture of its feedback (a record shows only the question's)"));
  }
  return question;
}

}  // namespace

// Start tags lengthen the path and may choose a target, text is appended to that target, and end
// tags shorten the path. Text met while target is null, such as blanks between elements, is
// dropped.
Result<std::optional<Question>> MoodleXmlReader::next() {
  std::optional<RawQuestion> question;
  std::vector<std::string> path;  // inside the question, from its children down
  std::string* target = nullptr;
  std::size_t held = 0;
  while (true) {
    auto got = xml_.next();
    if (!got) return got.error();
    XmlEvent& event = *got;
    switch (event.kind) {
      case XmlEvent::Kind::kEndOfDocument:
        return std::optional<Question>();
      case XmlEvent::Kind::kStart:
        if (!inQuiz_) {
          if (event.name != "quiz") {
            return SourceError{
                {event.line, 1},
                tr("the root element is <{1}>, not Moodle XML's <quiz>", event.name)};
          }
          inQuiz_ = true;
        } else if (!question) {
          if (event.name != "question") {
            return SourceError{{event.line, 1},
                               tr("<{1}> in <quiz>, where questions are", event.name)};
          }
          question.emplace();
          question->type = event.attribute("type");
          question->line = event.line;
        } else {
          path.push_back(event.name);
          // Cleared at every tag inside the question, so an element gets text only when a line
          // below names it, and none spills over from the one before.
          target = nullptr;
          const std::size_t depth = path.size();
          const std::string& parent = depth >= 2 ? path[depth - 2] : std::string();
          if (depth == 1 && event.name == "single") target = &question->single;
          if (depth == 1 && event.name == "image") target = &question->image;
          if (depth == 1 && event.name == "image_base64") target = &question->imageBase64;
          if (depth == 1 && event.name == "answer") {
            question->answers.push_back({});
            question->answers.back().fraction = event.attribute("fraction");
            question->answers.back().text.format = event.attribute("format");
          }
          if (depth == 1 && event.name == "questiontext") {
            question->text.format = event.attribute("format");
          }
          if (depth == 1 && event.name == "generalfeedback") {
            question->feedback.format = event.attribute("format");
          }
          if (depth == 2 && event.name == "text") {
            if (parent == "name") target = &question->name.text;
            if (parent == "questiontext") target = &question->text.text;
            if (parent == "generalfeedback") target = &question->feedback.text;
            if (parent == "answer") target = &question->answers.back().text.text;
          }
          if (depth == 2 && parent == "answer" && event.name == "feedback") {
            question->answers.back().feedback.format = event.attribute("format");
          }
          if (depth == 3 && event.name == "text" && path[0] == "answer" && parent == "feedback") {
            target = &question->answers.back().feedback.text;
          }
          // Only a file directly inside the question text is kept with its content. One anywhere
          // under an answer, its feedback included, is just counted and makes finish() refuse a
          // multiple-choice question; one elsewhere goes to otherFiles, which only adds a note.
          if (event.name == "file") {
            if (depth == 2 && parent == "questiontext") {
              question->files.push_back({event.attribute("name"), event.attribute("encoding"), {}});
              target = &question->files.back().content;
            } else if (path[0] == "answer") {
              ++question->answers.back().files;
            } else {
              ++question->otherFiles;
            }
          }
        }
        break;
      case XmlEvent::Kind::kText:
        if (target != nullptr) {
          held += event.text.size();
          // Tested before the text is added, so the kept text never grows past the limit. The
          // error ends the whole read, not just this question.
          if (held > kMaxQuestionBytes) {
            return SourceError{{question->line, 1},
                               tr("the question is larger than {1} MiB, more than one question "
                                  "may be",
                                  kMaxQuestionBytes / (1024 * 1024))};
          }
          *target += event.text;
        }
        break;
      case XmlEvent::Kind::kEnd:
        target = nullptr;
        // An open path means that a child closed; an empty one means the question itself did, and
        // with no question it is the end of the quiz, which needs nothing.
        if (!path.empty()) {
          path.pop_back();
        } else if (question) {
          // A category is read like a question and then dropped; held starts again from 0 because
          // the limit is for one question, and the loop goes on to the next.
          if (question->type == "category") {
            question.reset();
            held = 0;
            continue;
          }
          return std::optional<Question>(finish(*question));
        }
        break;
    }
  }
}

}  // namespace trenazher::bank
