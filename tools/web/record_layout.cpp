/*
 * Converts both ways between a form's free texts and the fixed CP866 lines of a record. Going in,
 * each part passes through one lambda that turns UTF-8 into blank-collapsed CP866, wraps as many
 * leading words as fit, stores the lines in consecutive fields and keeps a note if anything was
 * lost. Coming back, the same runs of fields are joined into single texts and the variants lose
 * their numbers. Both directions rely on the bank's field indexes being consecutive within a part,
 * and on the three variants following each other in `Part`.
 */
#include "tools/web/record_layout.h"

#include <span>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/utf8.h"
#include "question_table/session_layout.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::workshop {
namespace {

using bank::LineShape;

constexpr std::size_t kColumns = question_table::layout::kColumns;
// Shorter than this, the first question line is shown centred.
constexpr std::size_t kFirstQuestionLine = kColumns - 2;
// Beside a picture (column 40), one column left free before it.
constexpr std::size_t kBesidePicture = question_table::layout::kPictureColumn - 1;

constexpr std::array<LineShape, 2> kQuestionLines = {{{kFirstQuestionLine, ""}, {kColumns, ""}}};
constexpr std::array<LineShape, 5> kExplanationLines = {
    {{kColumns, ""}, {kColumns, ""}, {kColumns, ""}, {kColumns, ""}, {kColumns, ""}}};
constexpr std::array<std::string_view, 3> kVariantLeads = {"1. ", "2. ", "3. "};
// As wide as a lead such as "1. ", so a variant's second line starts under its text. Reading back,
// this indent disappears when the joined lines have their blanks collapsed.
constexpr std::string_view kVariantIndent = "   ";

// `utf8` in CP866 with its blanks collapsed; a character the screen cannot show is left out and
// the first such said in `reason`.
std::string screenText(std::string_view utf8, std::string& reason) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // Characters are converted one at a time, so one that fails costs only itself and not the
    // whole text. A byte that does not decode counts as length 1, which keeps the loop moving
    // forward.
    const auto decoded = base::decodeUtf8(utf8, at);
    const std::size_t length = decoded ? decoded->length : 1;
    std::string_view character = utf8.substr(at, length);
    at += length;
    // A line break typed in the form is a blank between words, as on the screen.
    if (character == "\n" || character == "\r" || character == "\t") character = " ";
    const auto converted = bank::platformTextToCp866(character);
    if (converted) {
      out += *converted;
    } else if (reason.empty()) {
      reason = converted.error().reason;
    }
  }
  // Collapsing comes last because replaced line breaks and left out characters can leave several
  // blanks in a row, and `laid` splits at each single blank: a double one would give it an empty
  // word.
  return bank::collapseBlanks(out);
}

// The words of `text` laid into `lines`; those that do not fit are left out, from the end.
std::vector<std::string> laid(const std::string& text, std::span<const LineShape> lines,
                              PartNote& note) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  note.words = words.size();
  // Tries all the words first, then one fewer each time, so the first success keeps the longest
  // beginning that fits: if 8 of 10 words fit, `wordsLeft` is 2. A word that cannot be placed
  // takes those after it along. The test for zero stands before the decrement, as the unsigned
  // count would wrap.
  for (std::size_t kept = words.size();; --kept) {
    std::string shown;
    for (std::size_t i = 0; i < kept; ++i) shown += (i > 0 ? " " : "") + std::string(words[i]);
    if (auto fitted = bank::wrapWords(shown, lines)) {
      note.wordsLeft = words.size() - kept;
      return *fitted;
    }
    if (kept == 0) return std::vector<std::string>(lines.size());
  }
}

// A blank goes between the lines so that the last word of one and the first of the next stay
// apart; empty lines add only blanks, which collapse.
std::string joinedLines(const bank::RecordFields& fields, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t k = first; k < first + count; ++k) {
    text += ' ';
    text += base::dropTrailingBlanks(fields[k]);
  }
  return bank::collapseBlanks(text);
}

// "1. Text" -> "Text" for variant 1 ("1) Text" too); "1.5 l" stays as it is.
std::string withoutNumber(std::string text, int variant) {
  const std::string number = std::to_string(variant);
  if (!text.starts_with(number) || text.size() < number.size() + 1) return text;
  const char mark = text[number.size()];
  if (mark != '.' && mark != ')') return text;
  // The mark must end the text or be followed by a blank, so "1." becomes empty while "1.5 l" is
  // kept. One number is dropped at most: "1. 1. a" gives "1. a".
  if (text.size() > number.size() + 1 && text[number.size() + 1] != ' ') return text;
  return bank::collapseBlanks(std::string_view(text).substr(number.size() + 1));
}

}  // namespace

LaidRecord layRecord(const RecordTexts& texts) {
  LaidRecord record;
  auto& fields = record.fields;
  const auto lay = [&](Part part, std::string_view utf8, std::span<const LineShape> lines,
                       std::size_t first) {
    PartNote note;
    note.part = part;
    const std::string text = screenText(utf8, note.reason);
    const auto shown = laid(text, lines, note);
    for (std::size_t k = 0; k < shown.size(); ++k) fields[first + k] = shown[k];
    // One note serves both steps, `screenText` filling the reason and `laid` the counts, so a part
    // gives one note at most, and none when nothing was lost.
    if (note.wordsLeft > 0 || !note.reason.empty()) record.notes.push_back(std::move(note));
  };
  lay(Part::kQuestion, texts.question, kQuestionLines, bank::kQwest1);
  // The picture decides the variants' width, so it is looked at before they are laid, though its
  // own field is filled later.
  const std::size_t width = base::dropBlanks(texts.picture).empty() ? kColumns : kBesidePicture;
  for (std::size_t v = 0; v < 3; ++v) {
    const std::array<LineShape, 2> lines = {{{width, kVariantLeads[v]}, {width, kVariantIndent}}};
    lay(static_cast<Part>(static_cast<int>(Part::kVariant1) + static_cast<int>(v)),
        texts.variants[v], lines, bank::kVar11 + 2 * v);
  }
  lay(Part::kExplanation, texts.explanation, kExplanationLines, bank::kAnsw1);
  std::string reason;
  // The file name is not wrapped into lines, so its note carries zero word counts and only the
  // reason.
  fields[bank::kPict] = screenText(texts.picture, reason);
  if (!reason.empty()) record.notes.push_back({Part::kPicture, 0, 0, reason});
  fields[bank::kRnq] = texts.right >= 1 && texts.right <= 3 ? std::to_string(texts.right) : "";
  return record;
}

RecordTexts textsOfRecord(const bank::RecordFields& fields) {
  RecordTexts texts;
  texts.question = base::cp866ToUtf8(joinedLines(fields, bank::kQwest1, 2));
  for (std::size_t v = 0; v < 3; ++v) {
    texts.variants[v] = base::cp866ToUtf8(
        withoutNumber(joinedLines(fields, bank::kVar11 + 2 * v, 2), static_cast<int>(v) + 1));
  }
  texts.explanation = base::cp866ToUtf8(joinedLines(fields, bank::kAnsw1, 5));
  texts.picture = base::cp866ToUtf8(std::string(base::dropBlanks(fields[bank::kPict])));
  const std::string_view right = base::dropBlanks(fields[bank::kRnq]);
  // Only a single digit from 1 to 3 counts: "2" gives 2, while an empty field, "4" or "12" gives
  // 0.
  texts.right = right.size() == 1 && right[0] >= '1' && right[0] <= '3' ? right[0] - '0' : 0;
  return texts;
}

// The first match wins, with variants tried before the other parts: a text naming both VAR21 and
// RNQ goes to variant 2. The prefix covers both lines of a variant, as VAR12 contains "VAR1" but
// not "VAR2". A text naming none of the fields concerns the whole record.
Part partOfFinding(std::string_view text) {
  for (int v = 1; v <= 3; ++v) {
    if (text.find("VAR" + std::to_string(v)) != std::string_view::npos) {
      return static_cast<Part>(static_cast<int>(Part::kVariant1) + v - 1);
    }
  }
  if (text.find("QWEST") != std::string_view::npos) return Part::kQuestion;
  if (text.find("ANSW") != std::string_view::npos) return Part::kExplanation;
  if (text.find("RNQ") != std::string_view::npos) return Part::kRight;
  if (text.find("PICT") != std::string_view::npos) return Part::kPicture;
  return Part::kRecord;
}

}  // namespace trenazher::workshop
