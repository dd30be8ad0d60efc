/*
 * Reads one call written as text, a name and a list of values in parentheses, into a ParsedCall. A
 * single position moves forward through the text as call() reads the name and asks parseValue for
 * each argument; that picks a reader by the first character, and arrays come back to it for their
 * elements. Value readers report failure as an empty optional with the reason in error_, which
 * call() turns into an error naming the call.
 */
#include "tools/call/call_parser.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"

namespace trenazher::tools {
namespace {

// Arrays in arrays are read by recursion: a deeper nesting is refused before it can use up the
// stack. No graphics-module call takes more than an array of arrays.
constexpr int kDeepestNesting = 64;

// Serves one text: the position is not reset, and text_ is a view, so the caller's text must
// outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<ParsedCall> call() {
    ParsedCall parsed;
    skipBlanks();
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      // Names come out in upper case, so `line(1)` and `LINE(1)` both give LINE.
      parsed.name += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
    }
    if (parsed.name.empty()) return refused(tr("expected a function name"));
    skipBlanks();
    if (!take('(')) return refused(tr("expected '('"));
    skipBlanks();
    if (!take(')')) {
      for (;;) {
        // After a comma a value must follow: in `f(1,)` parseValue meets the ')' and fails.
        auto value = parseValue();
        if (!value) return refused(error_);
        parsed.arguments.push_back(std::move(*value));
        skipBlanks();
        if (take(')')) break;
        if (!take(',')) return refused(tr("expected ',' or ')'"));
      }
    }
    skipBlanks();
    if (pos_ != text_.size()) return refused(tr("unexpected text after ')'"));
    return parsed;
  }

 private:
  // The error names the call, cut short and with its control bytes escaped.
  Error refused(std::string reason) const {
    return failure(base::excerpt(text_), std::move(reason));
  }
  void skipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<graphics::Value> fail(std::string message) {
    error_ = std::move(message);
    return std::nullopt;
  }

  std::optional<graphics::Value> parseValue() {
    skipBlanks();
    if (pos_ >= text_.size()) return fail(tr("expected a value"));
    const char c = text_[pos_];
    if (c == '"') return parseText();
    if (c == '{') return parseArray();
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
      return parseNumber();
    }
    for (std::string_view word : {"none", "true", "false"}) {
      // Matches only the start of what is left: `truex` is read as true, and the caller then
      // refuses the x where it expects a comma or a closing bracket.
      if (text_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        if (word == "none") return graphics::Value{};
        return graphics::Value(word == "true");
      }
    }
    return fail(tr("expected a value"));
  }

  std::optional<graphics::Value> parseNumber() {
    std::size_t start = pos_;
    // from_chars takes a leading minus but no plus, so a plus is left out of the range it is
    // given.
    if (text_[pos_] == '+')
      ++start, ++pos_;
    else if (text_[pos_] == '-')
      ++pos_;
    // Gathers whatever may belong to a number; a sign inside it counts only right after an e, so
    // `1.5e-3` is one run and `1-2` stops before the minus.
    while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                   text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E' ||
                                   ((text_[pos_] == '-' || text_[pos_] == '+') &&
                                    (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E')))) {
      ++pos_;
    }
    double number = 0;
    auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, number);
    // The whole run must be used up: in `1.2.3` from_chars stops after 1.2 and the value is
    // refused. A number too large for a double fails by its error code.
    if (ec != std::errc() || end != text_.data() + pos_) return fail(tr("expected a number"));
    return graphics::Value(number);
  }

  std::optional<graphics::Value> parseText() {
    ++pos_;  // the opening quote
    // Typed characters are converted from UTF-8 a run at a time; a \x byte goes in as it is.
    std::string text;
    std::string utf8;
    // Works on a run and not on single bytes, because a UTF-8 character can span several of them.
    auto convertRun = [&] {
      auto converted = base::utf8ToCp866(utf8);
      utf8.clear();
      if (!converted) return false;
      text += *converted;
      return true;
    };
    for (;;) {
      if (pos_ >= text_.size()) return fail(tr("unterminated text"));
      char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= text_.size()) return fail(tr("unterminated text"));
        char escaped = text_[pos_++];
        if (escaped == 'x') {
          unsigned byte = 0;
          auto [end, ec] = std::from_chars(
              text_.data() + pos_, text_.data() + std::min(pos_ + 2, text_.size()), byte, 16);
          // Both digits are required: in `"\x4"` the parse stops at the quote after one digit,
          // which is refused.
          if (ec != std::errc() || end != text_.data() + pos_ + 2) {
            return fail(tr("expected two hex digits after \\x"));
          }
          pos_ += 2;
          // The run before the escape is converted first to keep the order: `"A\x80B"` gives 41 80
          // 42, with the 80 untouched by the conversion.
          if (!convertRun()) return fail(tr("text has a character with no CP866 form"));
          text += static_cast<char>(byte);
          continue;
        }
        if (escaped != '"' && escaped != '\\') return fail(tr("unknown escape in text"));
        // An escaped quote or backslash joins the run as an ordinary character and does not end
        // the text.
        c = escaped;
      }
      utf8 += c;
    }
    if (!convertRun()) return fail(tr("text has a character with no CP866 form"));
    return graphics::Value(std::move(text));
  }

  std::optional<graphics::Value> parseArray() {
    // Checked before going deeper, so 64 arrays inside one another are read and the 65th is
    // refused.
    if (depth_ == kDeepestNesting) {
      return fail(tr("arrays nested deeper than {1}", kDeepestNesting));
    }
    ++depth_;
    auto array = parseArrayElements();
    // Goes down on failure as well as success, so arrays side by side do not add to the depth.
    --depth_;
    return array;
  }

  std::optional<graphics::Value> parseArrayElements() {
    ++pos_;
    graphics::Array elements;
    skipBlanks();
    // An empty array ends here; after a comma a '}' is refused, as parseValue wants a value.
    if (take('}')) return graphics::Value(std::move(elements));
    for (;;) {
      auto value = parseValue();
      if (!value) return std::nullopt;
      elements.push_back(std::move(*value));
      skipBlanks();
      if (take('}')) return graphics::Value(std::move(elements));
      if (!take(',')) return fail(tr("expected ',' or '}'"));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

}  // namespace

Result<ParsedCall> parseCall(std::string_view text) {
  return Parser(text).call();
}

}  // namespace trenazher::tools
