/*
 * Converts between the records of a question table, in CP866 with fixed screen lines, and platform
 * questions in UTF-8. On the way out questionOfRecord() joins the lines of each text, takes off
 * the variant numbers and notes what cannot be exported. On the way in recordOfQuestion() converts
 * each text with platformTextToCp866() before wrapping it, since only then does one byte stand for
 * one character of the screen; it refuses the whole question at the first thing that does not fit.
 */
#include "tools/bank/lms/question_record.h"

#include <algorithm>
#include <cmath>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "question_table/dbf_values.h"
#include "question_table/session_layout.h"
#include "tools/bank/sources/source_text.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kScreenColumns = question_table::layout::kColumns;
// A first question line shorter than 78 characters is shown centred.
constexpr std::size_t kFirstQuestionLine = kFirstQuestionLineWidth;
// Beside a picture (column 40), leaving one column free before it.
constexpr std::size_t kBesidePicture = question_table::layout::kPictureColumn - 1;
// Counted before the "..." that nameOf() adds, so a cut name can reach 63 characters.
constexpr std::size_t kNameLength = 60;

constexpr std::array<LineShape, 2> kQuestionLines = {
    {{kFirstQuestionLine, ""}, {kScreenColumns, ""}}};
constexpr std::array<LineShape, 5> kExplanationLines = {{{kScreenColumns, ""},
                                                         {kScreenColumns, ""},
                                                         {kScreenColumns, ""},
                                                         {kScreenColumns, ""},
                                                         {kScreenColumns, ""}}};

// The plain forms of the typographic characters that platforms write and CP866 lacks.
struct Substitute {
  std::string_view utf8;
  std::string_view plain;
};
// platformTextToCp866() looks here before the code page, so these forms win. A text can change
// length: the ellipsis becomes three characters, and the last two entries vanish.
constexpr std::array<Substitute, 16> kSubstitutes = {{
    {"\u00AB", "\""},
    {"\u00BB", "\""},
    {"\u201C", "\""},
    {"\u201D", "\""},
    {"\u201E", "\""},
    {"\u2018", "'"},
    {"\u2019", "'"},
    {"\u201A", "'"},
    {"\u2012", "-"},
    {"\u2013", "-"},
    {"\u2014", "-"},
    {"\u2212", "-"},
    {"\u2026", "..."},
    {"\u00A0", " "},
    {"\u00AD", ""},
    {"\u200B", ""},
}};

std::string trimmed(std::string_view stored) {
  return collapseBlanks(base::dropTrailingBlanks(stored));
}

// "1. Text" -> "Text" for variant 1; "1.5 l" and "2. Text" stay as they are.
std::string withoutNumbering(std::string text, int variant) {
  const std::string number = std::to_string(variant);
  // The size test also keeps the read of mark inside the text, so a bare "1" stays. "1." alone
  // becomes empty, and the variant is then blank unless its second line has text.
  if (!text.starts_with(number) || text.size() == number.size()) return text;
  const char mark = text[number.size()];
  if (mark != '.' && mark != ')') return text;
  if (text.size() > number.size() + 1 && text[number.size() + 1] != ' ') return text;
  return collapseBlanks(std::string_view(text).substr(number.size() + 1));
}

std::string joined(const std::string& a, const std::string& b) {
  return collapseBlanks(a + " " + b);
}

// The name a platform lists the question by: its number and the start of its text.
std::string nameOf(std::uint32_t number, const std::string& cp866Text) {
  // The text is still CP866 here, so a cut by bytes cannot split a character; it becomes UTF-8
  // only at the end.
  std::string name = std::to_string(number) + ". ";
  // The platform takes "<" and what follows it in a name for a tag and drops them: a blank
  // after it keeps it a sign.
  for (std::size_t at = 0; at < cp866Text.size(); ++at) {
    name += cp866Text[at];
    if (cp866Text[at] == '<' && at + 1 < cp866Text.size() && cp866Text[at + 1] != ' ') {
      name += ' ';
    }
  }
  if (name.size() > kNameLength) {
    // Cuts at the last blank up to position 60, unless that is before 30, where too little would
    // be left: with blanks at 57 and 63 the cut is at 57, but when the last one in reach is at 12
    // it is at 60.
    std::size_t cut = name.rfind(' ', kNameLength);
    if (cut == std::string::npos || cut < kNameLength / 2) cut = kNameLength;
    name = name.substr(0, cut) + "...";
  }
  return base::cp866ToUtf8(name);
}

}  // namespace

// PICT takes a DOS name, 8 + 1 + 3 = 12 characters; one digit is enough for RNQ, which
// recordOfQuestion() sets to 1, 2 or 3.
std::array<TableField, 15> importedTableFields() {
  const auto c = [](const char* name, std::size_t width) {
    return TableField{name, 'C', static_cast<std::uint8_t>(width), 0};
  };
  return {c("QWEST1", kFirstQuestionLine), c("QWEST2", kScreenColumns),
          c("VAR11", kScreenColumns),      c("VAR12", kScreenColumns),
          c("VAR21", kScreenColumns),      c("VAR22", kScreenColumns),
          c("VAR31", kScreenColumns),      c("VAR32", kScreenColumns),
          c("ANSW1", kScreenColumns),      c("ANSW2", kScreenColumns),
          c("ANSW3", kScreenColumns),      c("ANSW4", kScreenColumns),
          c("ANSW5", kScreenColumns),      c("PICT", 12),
          TableField{"RNQ", 'N', 1, 0}};
}

// Fails on the first character without a form on the screen and does not drop or replace it, so no
// text is altered beyond the substitutes.
Result<std::string> platformTextToCp866(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto decoded = base::decodeUtf8(utf8, at);
    if (!decoded) return failure("", tr("not UTF-8 text"));
    const std::string_view character = utf8.substr(at, decoded->length);
    at += decoded->length;
    const auto substitute = std::find_if(kSubstitutes.begin(), kSubstitutes.end(),
                                         [&](const Substitute& s) { return s.utf8 == character; });
    if (substitute != kSubstitutes.end()) {
      out += substitute->plain;
      continue;
    }
    const auto code = base::cp866Code(decoded->value);
    if (!code) return failure("", noCp866Text(decoded->value));
    // Such a code comes from a control character, one byte in UTF-8, or from a longer character
    // that the code page maps there; only the longer one is shown in the message itself.
    if (*code < 32 || *code == 127) {
      return failure("", decoded->length == 1
                             ? tr("control character ({1}) is not text on the screen",
                                  base::codePointName(decoded->value))
                             : tr("'{1}' ({2}) is not text on the screen", std::string(character),
                                  base::codePointName(decoded->value)));
    }
    out += static_cast<char>(*code);
  }
  return out;
}

// Does not fail: a reason to leave the record out goes to leftOut, a smaller loss to notes, and
// the question is filled in as far as possible either way.
ExportedQuestion questionOfRecord(const RecordFields& fields, std::uint32_t number) {
  ExportedQuestion exported;
  Question& question = exported.question;
  const std::string text = joined(trimmed(fields[kQwest1]), trimmed(fields[kQwest2]));
  question.text = base::cp866ToUtf8(text);
  question.name = nameOf(number, text);
  question.line = number;

  // VAR31 alone decides whether there is a third variant.
  const int variants = question_table::isBlank(fields[kVar31]) ? 2 : 3;
  std::string explanation;
  for (std::size_t k = kAnsw1; k <= kAnsw5; ++k) explanation += " " + trimmed(fields[k]);
  explanation = base::cp866ToUtf8(collapseBlanks(explanation));
  question.feedback = explanation;

  const auto rnq = question_table::readDbfNumber(fields[kRnq]);
  // A usable number is whole and within the variants: 1.5 is not, nor is 3 when there are two. The
  // loop converts it to int only when this holds.
  const bool rightNamed = rnq && *rnq >= 1 && *rnq <= variants && std::floor(*rnq) == *rnq;
  for (int v = 1; v <= variants; ++v) {
    // Each variant has two neighbouring fields, so variant 3 starts at kVar11 + 4, which is VAR31.
    const std::size_t first = kVar11 + 2 * static_cast<std::size_t>(v - 1);
    QuestionAnswer answer;
    answer.text = base::cp866ToUtf8(
        joined(withoutNumbering(trimmed(fields[first]), v), trimmed(fields[first + 1])));
    answer.right = rightNamed && static_cast<int>(*rnq) == v;
    if (answer.text.empty()) {
      // A platform would show an empty answer to choose.
      if (answer.right) {
        exported.leftOut = tr("its right variant {1} is blank; left out", v);
      } else {
        exported.notes.push_back(tr("variant {1} is blank; written without it", v));
      }
      continue;
    }
    question.answers.push_back(std::move(answer));
  }
  // Cannot overwrite the reason set in the loop: a variant is right only when RNQ names one.
  if (!rightNamed) {
    // Said on the terminal: control bytes escaped. A platform takes a question without a right
    // answer silently, or as another kind, or refuses the whole file.
    const std::string shown = base::cp866Excerpt(trimmed(fields[kRnq]));
    exported.leftOut = shown.empty()
                           ? tr("RNQ is blank and names no variant of {1}; left out", variants)
                           : tr("RNQ {1} names no variant of {2}; left out", shown, variants);
  }
  return exported;
}

// The first problem returns, so no half-filled record comes out. besidePicture narrows only the
// answers; the question and the explanation keep their widths, and PICT is not set here.
Result<RecordFields> recordOfQuestion(const Question& question, bool besidePicture) {
  const auto refuse = [](std::string reason) { return failure("", std::move(reason)); };
  if (!question.notImportable.empty()) return refuse(question.notImportable);
  const std::size_t count = question.answers.size();
  if (count < 2 || count > 3) {
    return refuse(trn("has {1} answer; a record holds 2 or 3",
                      "has {1} answers; a record holds 2 or 3", count, count));
  }
  std::size_t rights = 0;
  std::size_t right = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // right keeps the last index found, which is used only after the counts below leave exactly
    // one.
    if (question.answers[i].right) {
      ++rights;
      right = i;
    }
  }
  if (rights == 0) return refuse(tr("has no right answer"));
  if (rights > 1) return refuse(tr("has {1} right answers; a record has one", rights));

  RecordFields fields;
  // Lengths checked and reported later are those of the converted text, so an ellipsis counts as
  // three characters.
  const auto convert = [](std::string_view utf8, std::string& out,
                          const std::string& what) -> Status {
    const auto converted = platformTextToCp866(utf8);
    if (!converted) return failure("", what + ": " + converted.error().reason);
    out = collapseBlanks(*converted);
    return {};
  };

  std::string text;
  if (auto converted = convert(question.text, text, tr("the question")); !converted)
    return converted.error();
  if (text.empty()) return refuse(tr("has no question text"));
  const auto questionLines = wrapWords(text, kQuestionLines);
  if (!questionLines) {
    return refuse(
        tr("the question ({1} characters) does not fit the two lines of the screen", text.size()));
  }
  fields[kQwest1] = (*questionLines)[0];
  fields[kQwest2] = (*questionLines)[1];

  const std::size_t width = besidePicture ? kBesidePicture : kScreenColumns;
  std::string explanation;
  if (auto converted = convert(question.feedback, explanation, tr("the feedback")); !converted)
    return converted.error();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string what = tr("answer {1}", i + 1);
    std::string answer;
    if (auto converted = convert(question.answers[i].text, answer, what); !converted)
      return converted.error();
    if (answer.empty()) return refuse(tr("{1} has no text", what));
    // Both leads are three characters, so the second line starts under the text of the first.
    // withoutNumbering() takes "1. " off again on export.
    const std::string lead = std::to_string(i + 1) + ". ";
    const std::array<LineShape, 2> shapes = {{{width, lead}, {width, "   "}}};
    const auto lines = wrapWords(answer, shapes);
    if (!lines) {
      return refuse(besidePicture
                        ? tr("{1} ({2} characters) does not fit two lines of {3} columns beside "
                             "the picture",
                             what, answer.size(), width)
                        : tr("{1} ({2} characters) does not fit two lines of {3} columns", what,
                             answer.size(), width));
    }
    fields[kVar11 + 2 * i] = (*lines)[0];
    fields[kVar12 + 2 * i] = (*lines)[1];

    // Without a general feedback, what the wrong answers say explains the question.
    if (question.feedback.empty() && !question.answers[i].right) {
      std::string said;
      if (auto converted =
              convert(question.answers[i].feedback, said, tr("the feedback of {1}", what));
          !converted)
        return converted.error();
      // Skips a text already contained in what was gathered: if both wrong answers say "See rule
      // 5", it appears once. An empty feedback adds nothing.
      if (!said.empty() && explanation.find(said) == std::string::npos) {
        explanation = collapseBlanks(explanation + " " + said);
      }
    }
  }
  // Wrapped only after the loop, since wrong answers may still have added to it.
  const auto explanationLines = wrapWords(explanation, kExplanationLines);
  if (!explanationLines) {
    return refuse(
        tr("the feedback ({1} characters) does not fit the five lines of the "
           "explanation",
           explanation.size()));
  }
  for (std::size_t k = 0; k < 5; ++k) fields[kAnsw1 + k] = (*explanationLines)[k];
  // The index counts from 0, RNQ and the numbers written before the answers from 1.
  fields[kRnq] = std::to_string(right + 1);
  return fields;
}

}  // namespace trenazher::bank
