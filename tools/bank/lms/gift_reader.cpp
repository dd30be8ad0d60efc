/*
 * Splits a GIFT file into blocks at blank lines and turns each block into a Question.
 * GiftReader::next gathers the lines, and parseGiftQuestion cuts the block in order: title,
 * format, text around the braces, general feedback, then the answers. The cuts are made on the raw
 * text with findUnescaped, and the escapes of each piece are undone afterwards; undoing them
 * earlier would turn escaped marks into real ones. A block that cannot become a record still comes
 * back, with its reason in notImportable.
 */
#include "tools/bank/lms/gift_reader.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "base/decimal.h"
#include "base/messages.h"
#include "tools/bank/lms/html_text.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/sources/source_line.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

constexpr std::string_view kSpecial = "~=#{}:\\";

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view trimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The offset of the first `c` not escaped by a backslash, from `from` on.
std::size_t findUnescaped(std::string_view text, char c, std::size_t from = 0) {
  // A backslash hides the character after it, whatever that is: in "a\=b=c" the '=' found is the
  // one at 4. `from` must not point between a backslash and its character.
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == c) {
      return at;
    }
  }
  return std::string_view::npos;
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // "\n" becomes a line break; a backslash before a character that is neither n nor special
    // stays, as does one at the very end.
    if (text[at] == '\\' && at + 1 < text.size()) {
      const char next = text[at + 1];
      if (next == 'n') {
        out += '\n';
        ++at;
        continue;
      }
      if (kSpecial.find(next) != std::string_view::npos) {
        out += next;
        ++at;
        continue;
      }
    }
    out += text[at];
  }
  return out;
}

// The text formats a GIFT text may name before it: "[html]Text".
constexpr std::array<std::string_view, 4> kFormats = {"html", "plain", "markdown", "moodle"};

// Takes a format marker off the front of `text`, and the format it names.
std::optional<std::string_view> takeFormat(std::string_view& text) {
  for (std::string_view format : kFormats) {
    // The size test keeps the index of the closing bracket in range: "[html]" has 6 characters,
    // more than 4 + 1, and its bracket is at 5.
    if (text.size() > format.size() + 1 && text.front() == '[' &&
        text.substr(1, format.size()) == format && text[format.size() + 1] == ']') {
      text.remove_prefix(format.size() + 2);
      return format;
    }
  }
  return std::nullopt;
}

// A GIFT text as plain text: its own format marker taken off (else the question's format
// holds), the escapes undone, HTML reduced unless the format is plain. `images` counts the
// pictures (<img>) the text would show.
std::string plainText(std::string_view text, std::string_view format,
                      std::size_t* images = nullptr) {
  std::string_view body = trimmedView(text);
  if (const auto own = takeFormat(body)) format = *own;
  // Escapes go before the HTML is read, because a GIFT file writes a tag's "=" as "\=".
  const std::string raw = unescaped(trimmedView(body));
  // Markdown is handled like plain text, so pictures in either are not counted.
  if (format == "plain" || format == "markdown") return collapseBlanks(raw);
  HtmlText html = htmlToText(raw);
  if (images != nullptr) *images += html.images;
  return std::move(html.text);
}

// `b` must be in capitals, since `a` alone is raised: "true" equals "TRUE".
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

// The kind of the answers in braces when they are not multiple choice, or nothing.
std::optional<std::string> otherKind(std::string_view answers) {
  const std::string_view body = trimmedView(answers);
  if (body.empty()) return tr("an essay question, not multiple choice");
  if (body.front() == '#') return tr("a numerical question, not multiple choice");
  // Asked before the "~" test, which would call "=a -> b" a short-answer question.
  if (body.find("->") != std::string_view::npos)
    return tr("a matching question, not multiple choice");
  if (findUnescaped(body, '~') == std::string_view::npos) {
    return tr("a short-answer question, not multiple choice");
  }
  return std::nullopt;
}

std::string giftPicture() {
  return tr(
      "shows a picture (<img>), which a GIFT file does not carry: import the question from "
      "Moodle XML, which does");
}

// The offsets of the unescaped "=" and "~" that start the answers.
std::vector<std::size_t> answerStarts(std::string_view body) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < body.size(); ++at) {
    if (body[at] == '\\') {
      ++at;
    } else if (body[at] == '=' || body[at] == '~') {
      starts.push_back(at);
    }
  }
  return starts;
}

}  // namespace

Question parseGiftQuestion(std::string_view block, std::size_t line) {
  Question question;
  question.line = line;
  std::string_view rest = trimmedView(block);
  if (rest.starts_with("::")) {
    std::size_t end = 2;
    // A single colon may stand in a title. In "::a:b::text" the colon at 3 is followed by 'b' and
    // passed over; the one at 5 is doubled, so the name is "a:b" and the rest starts at 7. Without
    // a closing "::" the text keeps its beginning as it is.
    while ((end = findUnescaped(rest, ':', end)) != std::string_view::npos &&
           (end + 1 >= rest.size() || rest[end + 1] != ':')) {
      ++end;
    }
    if (end != std::string_view::npos) {
      question.name = collapseBlanks(unescaped(rest.substr(2, end - 2)));
      rest = trimmedView(rest.substr(end + 2));
    }
  }
  std::string format = "moodle";
  if (const auto given = takeFormat(rest)) format = std::string(*given);
  std::size_t images = 0;
  const std::size_t open = findUnescaped(rest, '{');
  if (open == std::string_view::npos) {
    question.text = plainText(rest, format);
    question.notImportable = tr("a description, not a question (no answers in braces)");
    return question;
  }
  const std::size_t close = findUnescaped(rest, '}', open + 1);
  if (close == std::string_view::npos) {
    question.text = plainText(rest.substr(0, open), format);
    question.notImportable = tr("the answers' '{' is not closed by '}'");
    return question;
  }
  const std::string before = plainText(rest.substr(0, open), format, &images);
  const std::string after = plainText(rest.substr(close + 1), format, &images);
  // Answers inside a sentence leave a gap: "Paris is in {=France ~Spain} today" reads "Paris is in
  // _____ today".
  question.text = after.empty() ? before : before + " _____ " + after;

  std::string_view body = rest.substr(open + 1, close - open - 1);
  // "####" starts the general feedback.
  for (std::size_t hash = findUnescaped(body, '#'); hash != std::string_view::npos;
       hash = findUnescaped(body, '#', hash + 1)) {
    // Cut off before the answers are split, or the last one would take it as its own feedback: "=a
    // ~b#no####All" leaves "=a ~b#no" and the feedback "All".
    if (body.substr(hash).starts_with("####")) {
      question.feedback = plainText(body.substr(hash + 4), format, &images);
      body = body.substr(0, hash);
      break;
    }
  }
  // A true/false question, {T} or {FALSE}, then what a wrong answer and a right one are told:
  // two variants, "Верно" and "Неверно".
  {
    // Handled before otherKind, which would take a lone "T" for a short-answer question.
    const std::string_view trimmed = trimmedView(body);
    const std::size_t hash = findUnescaped(trimmed, '#');
    const std::string_view word = trimmedView(trimmed.substr(0, hash));
    const bool isTrue = sameWord(word, "T") || sameWord(word, "TRUE");
    if (isTrue || sameWord(word, "F") || sameWord(word, "FALSE")) {
      std::string ifWrong;
      std::string ifRight;
      if (hash != std::string_view::npos) {
        const std::string_view said = trimmed.substr(hash + 1);
        const std::size_t second = findUnescaped(said, '#');
        ifWrong = plainText(said.substr(0, second), format, &images);
        if (second != std::string_view::npos) {
          ifRight = plainText(said.substr(second + 1), format, &images);
        }
      }
      // "{T#no#yes}" gives "Верно" as right, told "yes", and "Неверно" as wrong, told "no"; with F
      // both the marks and the feedbacks change places.
      question.answers.push_back({"Верно", isTrue, isTrue ? ifRight : ifWrong});
      question.answers.push_back({"Неверно", !isTrue, isTrue ? ifWrong : ifRight});
      if (images > 0) {
        question.notImportable = giftPicture();
      }
      return question;
    }
  }
  if (auto kind = otherKind(body)) {
    question.notImportable = *kind;
    return question;
  }
  const std::vector<std::size_t> starts = answerStarts(body);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // An answer runs up to the next mark: in "=4 ~5#no" the marks are at 0 and 3, giving "4 " and
    // "5#no".
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : body.size();
    std::string_view answer = body.substr(starts[i] + 1, end - starts[i] - 1);
    QuestionAnswer parsed;
    parsed.right = body[starts[i]] == '=';
    // A weight overrides the mark: "~%100%" is right, "~%-50%" wrong, and "~%50%" right but worth
    // a part, which a record cannot hold; the first such answer gives the reason. Without a second
    // '%' the sign stays in the answer's text.
    if (answer.starts_with('%')) {
      const std::size_t percent = answer.find('%', 1);
      if (percent != std::string_view::npos) {
        const std::string_view number = answer.substr(1, percent - 1);
        const auto weight = base::leadingNumber(number);
        parsed.right = weight && *weight > 0;
        if (parsed.right && *weight < 100 && question.notImportable.empty()) {
          question.notImportable =
              tr("answer {1} gives partial credit ({2}); a record has one right answer, worth all",
                 i + 1, std::string(number) + "%");
        }
        answer = answer.substr(percent + 1);
      }
    }
    const std::size_t hash = findUnescaped(answer, '#');
    parsed.text = plainText(answer.substr(0, hash), format, &images);
    if (hash != std::string_view::npos)
      parsed.feedback = plainText(answer.substr(hash + 1), format, &images);
    question.answers.push_back(std::move(parsed));
  }
  if (images > 0 && question.notImportable.empty()) {
    question.notImportable = giftPicture();
  }
  return question;
}

Result<std::optional<Question>> GiftReader::next() {
  std::string block;
  std::size_t start = 0;
  std::string line;
  while (true) {
    const std::size_t lineNumber = in_.line();
    auto read = readSourceLine(in_, block.size(), start);
    if (!read) return read.error();
    line = std::move(read->text);
    const bool any = read->any;
    const std::string_view trimmed = trimmedView(line);
    const bool comment = trimmed.starts_with("//") || trimmed.starts_with("$CATEGORY:");
    // A blank line ends a block even inside braces, and the cut question then reports its '{' as
    // not closed. The end of the file ends the last block; the next call finds the block empty and
    // returns nothing.
    if (!any || isBlankLine(line)) {
      if (!block.empty()) return std::optional<Question>(parseGiftQuestion(block, start));
      if (!any) return std::optional<Question>();
      continue;
    }
    // Passed over without ending the block, so a comment may stand between a question's lines.
    if (comment) continue;
    if (block.empty()) {
      start = lineNumber;
      if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    }
    block += line;
    block += '\n';
  }
}

}  // namespace trenazher::bank
