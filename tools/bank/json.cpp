/*
 * Reads JSON text into a tree of JsonValue, or gives the position and reason of the first error,
 * and writes single strings in JSON form. Reading is a recursive descent over one shared cursor:
 * parseValue looks at the next character and hands over to the method for that kind, and objects
 * and arrays call it again for their items. A failing method records the error and returns false,
 * which each caller passes straight up to parseDocument. String escapes are turned into CP866
 * bytes while other bytes are copied as they stand, so the text must already be in CP866 for a
 * string to come out in one encoding.
 */
#include "tools/bank/json.h"

#include <cstdio>
#include <optional>

#include "platform/cp866.h"

namespace trenazher::bank {
namespace {

// One parser serves one text. `i_` is the next unread byte and never passes the end of the text;
// after a false return, `error_` is set and the half-built value is not to be used.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text), positions_(text) {}

  std::variant<JsonValue, SourceError> parseDocument() {
    JsonValue value;
    if (!parseValue(value, 0)) return *error_;
    skipSpace();
    // Only white space may follow the value: "{} x" is refused at the x.
    if (i_ < text_.size()) return SourceError{positions_.at(i_), "text after the JSON value"};
    return value;
  }

 private:
  // Always returns false, so that a parse method can record its error and leave in one statement.
  bool fail(std::size_t at, std::string reason) {
    error_ = SourceError{positions_.at(at), std::move(reason)};
    return false;
  }

  void skipSpace() {
    while (i_ < text_.size() &&
           (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\r' || text_[i_] == '\n')) {
      ++i_;
    }
  }

  // Moves the cursor only on a match. It compares a prefix, so "nullx" matches here and the x is
  // then refused by whoever reads on after the value.
  bool literal(std::string_view word) {
    if (text_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool parseValue(JsonValue& value, int depth) {
    skipSpace();
    // Taken after the white space, so that a later complaint about the value points at its first
    // character.
    value.at = positions_.at(i_);
    if (i_ >= text_.size()) return fail(i_, "a JSON value is missing");
    const char c = text_[i_];
    if (c == '{' || c == '[') {
      // Bounds the recursion, and with it the stack a hostile or broken source can use. The
      // outermost value has depth 0, so kMaxJsonDepth containers may be nested and the next one is
      // refused.
      if (depth >= kMaxJsonDepth) return fail(i_, "nested too deeply");
      return c == '{' ? parseObject(value, depth) : parseArray(value, depth);
    }
    if (c == '"') {
      value.kind = JsonValue::Kind::kString;
      return parseString(value.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(value);
    // A null leaves the value as it was constructed, without setting a kind.
    if (literal("null")) return true;
    if (literal("true")) {
      value.kind = JsonValue::Kind::kTrue;
      return true;
    }
    if (literal("false")) {
      value.kind = JsonValue::Kind::kFalse;
      return true;
    }
    return fail(i_, "not a JSON value");
  }

  // Keys and items are pushed in pairs, so keys[k] belongs to items[k] in source order. A repeated
  // key is kept each time it occurs; choosing between them is left to the caller.
  bool parseObject(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kObject;
    ++i_;
    skipSpace();
    if (i_ < text_.size() && text_[i_] == '}') {
      ++i_;
      return true;
    }
    for (;;) {
      skipSpace();
      // Also reached after a comma, which is why a trailing one, as in {"a":1,}, is refused.
      if (i_ >= text_.size() || text_[i_] != '"')
        return fail(i_, "a key in double quotes expected");
      std::string key;
      if (!parseString(key)) return false;
      skipSpace();
      if (i_ >= text_.size() || text_[i_] != ':') return fail(i_, "':' expected after the key");
      ++i_;
      JsonValue item;
      if (!parseValue(item, depth + 1)) return false;
      value.keys.push_back(std::move(key));
      value.items.push_back(std::move(item));
      skipSpace();
      if (i_ < text_.size() && text_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < text_.size() && text_[i_] == '}') {
        ++i_;
        return true;
      }
      return fail(i_, "',' or '}' expected");
    }
  }

  bool parseArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kArray;
    ++i_;
    skipSpace();
    if (i_ < text_.size() && text_[i_] == ']') {
      ++i_;
      return true;
    }
    for (;;) {
      JsonValue item;
      // After a comma a value must follow, so [1,] fails here at the bracket.
      if (!parseValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      skipSpace();
      if (i_ < text_.size() && text_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < text_.size() && text_[i_] == ']') {
        ++i_;
        return true;
      }
      return fail(i_, "',' or ']' expected");
    }
  }

  bool digits(std::size_t& count) {
    count = 0;
    while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') ++i_, ++count;
    return count > 0;
  }

  // Checks the grammar only and keeps the number as written, so 1.50 stays "1.50" and no digit is
  // lost to rounding or overflow.
  bool parseNumber(JsonValue& value) {
    const std::size_t start = i_;
    value.kind = JsonValue::Kind::kNumber;
    if (text_[i_] == '-') ++i_;
    std::size_t count = 0;
    const std::size_t wholeStart = i_;
    if (!digits(count)) return fail(start, "not a JSON number");
    // Measured from after the sign: "-05" has two digits starting with 0 and is refused, while "0"
    // and "0.5" have a whole part of one digit and pass.
    if (count > 1 && text_[wholeStart] == '0') return fail(start, "a JSON number has no leading 0");
    if (i_ < text_.size() && text_[i_] == '.') {
      ++i_;
      if (!digits(count)) return fail(start, "not a JSON number");
    }
    if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
      ++i_;
      if (i_ < text_.size() && (text_[i_] == '+' || text_[i_] == '-')) ++i_;
      if (!digits(count)) return fail(start, "not a JSON number");
    }
    value.text = std::string(text_.substr(start, i_ - start));
    return true;
  }

  // Reads without moving the cursor, which lets parseEscape look ahead at a second escape. "0041"
  // gives 4 * 16 + 1 = 65.
  std::optional<unsigned> hex4(std::size_t at) const {
    if (at + 4 > text_.size()) return std::nullopt;
    unsigned result = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
      const char c = text_[k];
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      result = result * 16 + digit;
    }
    return result;
  }

  bool parseEscape(std::string& out) {
    const std::size_t start = i_;  // at the backslash
    if (i_ + 1 >= text_.size()) return fail(start, "the string is never closed");
    const char c = text_[i_ + 1];
    i_ += 2;
    switch (c) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return fail(start, "not a JSON escape");
    }
    const auto unit = hex4(i_);
    if (!unit) return fail(start, "\\u needs four hex digits");
    i_ += 4;
    char32_t character = *unit;
    if (*unit >= 0xD800 && *unit < 0xDC00) {  // a surrogate pair
      const auto low = text_.substr(i_, 2) == "\\u" ? hex4(i_ + 2) : std::nullopt;
      if (!low || *low < 0xDC00 || *low >= 0xE000) return fail(start, "a lone surrogate");
      character = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
      i_ += 6;
    }
    const auto code = platform::cp866Code(character);
    if (!code) {
      char shown[16];
      std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(character));
      return fail(start, std::string(shown) + " has no CP866 form");
    }
    out += static_cast<char>(*code);
    return true;
  }

  // Starts at the opening quote and appends to `out`, which callers pass empty. An unclosed string
  // is reported at that quote, since the end of the text would say little about where it began.
  bool parseString(std::string& out) {
    const std::size_t start = i_;
    ++i_;
    for (;;) {
      if (i_ >= text_.size()) return fail(start, "the string that starts here is never closed");
      const char c = text_[i_];
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c == '\\') {
        if (!parseEscape(out)) return false;
        continue;
      }
      // The cast matters: where char is signed, bytes from 0x80 up, Cyrillic letters among them,
      // would be negative and be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail(i_, "a control character in a string (write it as \\n, \\t or \\u00XX)");
      }
      out += c;
      ++i_;
    }
  }

  std::string_view text_;
  PositionCounter positions_;
  std::size_t i_ = 0;
  std::optional<SourceError> error_;
};

}  // namespace

std::variant<JsonValue, SourceError> parseJson(std::string_view text) {
  return JsonParser(text).parseDocument();
}

// Appends to `out`, quotes included, without clearing it. Bytes from 0x20 up other than the quote
// and backslash pass unchanged, so UTF-8 sequences stay whole.
void appendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace trenazher::bank
