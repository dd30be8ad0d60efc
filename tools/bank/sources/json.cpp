/*
 * Reads JSON as a stream of tokens and, on top of that, builds whole values and writes strings.
 * next() keeps a stack of open arrays and objects in frames_, checks the commas, keys and closing
 * brackets between values, and leaves each value to readValue(). For {"a":[1]} it gives the start
 * of an object, the start of an array with the key a, a number, the two ends and then kEnd. The
 * first error is kept and makes next() return false from then on. parseJson() uses the same tokens
 * to build a tree.
 */
#include "tools/bank/sources/json.h"

#include <cstdio>

#include "base/cp866.h"
#include "base/messages.h"

namespace trenazher::bank {
namespace {}  // namespace

bool JsonReader::fail(SourcePosition at, std::string reason) {
  // The first error stands; what fails after it is only a consequence.
  if (error_) return false;
  // Running into text that is no longer readable is what went wrong, whatever was expected.
  if (text_.begin() == text_.end() && text_.failure()) {
    error_ = SourceError{text_.position(), *text_.failure()};
  } else {
    error_ = SourceError{at, std::move(reason)};
  }
  return false;
}

void JsonReader::skipSpace() {
  while (!text_.atEnd()) {
    const char* at = text_.begin();
    const char* end = text_.end();
    for (; at != end; ++at) {
      if (*at == '\n') {
        // Line breaks are legal only between tokens, so this is the one place where the reader has
        // to count them.
        text_.lineBreakBefore(at + 1);
      } else if (*at != ' ' && *at != '\t' && *at != '\r') {
        break;
      }
    }
    text_.advanceTo(at);
    if (at != end) return;
  }
}

// Characters that matched stay consumed when a later one differs. Callers answer false with an
// error, so there is no need to go back.
bool JsonReader::readLiteral(std::string_view word) {
  for (const char c : word) {
    if (text_.peek() != static_cast<unsigned char>(c)) return false;
    text_.skip();
  }
  return true;
}

bool JsonReader::readNumber(JsonToken& token) {
  std::string& out = token.text;
  out.clear();
  const auto take = [&] {
    out += static_cast<char>(text_.peek());
    text_.skip();
  };
  const auto digits = [&] {
    std::size_t count = 0;
    // The size test stops a run of digits one past the limit, which keeps the memory bounded and
    // still lets the check at the end see that the number is too long.
    for (int c = text_.peek(); c >= '0' && c <= '9' && out.size() <= kMaxCellCharacters;
         c = text_.peek()) {
      take();
      ++count;
    }
    return count;
  };
  if (text_.peek() == '-') take();
  // The index of the first digit, 1 after a minus sign. In -012 three digits are counted and
  // out[1] is 0, so the number is refused; 0 and 0.5 have a single digit there and pass.
  const std::size_t whole = out.size();
  const std::size_t count = digits();
  if (count == 0) return fail(token.at, tr("not a JSON number"));
  if (count > 1 && out[whole] == '0') return fail(token.at, tr("a JSON number has no leading 0"));
  if (text_.peek() == '.') {
    take();
    if (digits() == 0) return fail(token.at, tr("not a JSON number"));
  }
  if (text_.peek() == 'e' || text_.peek() == 'E') {
    take();
    if (text_.peek() == '+' || text_.peek() == '-') take();
    if (digits() == 0) return fail(token.at, tr("not a JSON number"));
  }
  if (out.size() > kMaxCellCharacters) {
    return fail(token.at, tr("the number is longer than {1} characters", kMaxCellCharacters));
  }
  return true;
}

// Takes exactly four digits of either case. For 0416 the result goes through 0, 4 and 65 to 1046,
// that is 0x0416.
std::optional<unsigned> JsonReader::readHex4() {
  unsigned result = 0;
  for (int k = 0; k < 4; ++k) {
    const int c = text_.peek();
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
    text_.skip();
    result = result * 16 + digit;
  }
  return result;
}

bool JsonReader::readEscape(std::string& out) {
  // Errors of an escape are reported at its backslash, not at the character where reading stopped.
  const SourcePosition start = text_.position();  // at the backslash
  text_.skip();
  const int c = text_.peek();
  if (c < 0) return fail(start, tr("the string is never closed"));
  text_.skip();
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
      return fail(start, tr("not a JSON escape"));
  }
  const auto unit = readHex4();
  if (!unit) return fail(start, tr("\\u needs four hex digits"));
  char32_t character = *unit;
  // The second half of a pair can't come first.
  if (*unit >= 0xDC00 && *unit < 0xE000) return fail(start, tr("a lone surrogate"));
  if (*unit >= 0xD800 && *unit < 0xDC00) {  // a surrogate pair
    const auto low = readLiteral("\\u") ? readHex4() : std::nullopt;
    if (!low || *low < 0xDC00 || *low >= 0xE000) return fail(start, tr("a lone surrogate"));
    // Each half carries 10 bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. CP866 has
    // no character that high, so a pair ends in the error below, which can then name the whole
    // character.
    character = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
  }
  const auto code = base::cp866Code(character);
  if (!code) return fail(start, tr("{1} has no CP866 form", base::codePointName(character)));
  out += static_cast<char>(*code);
  return true;
}

// The caller has already seen the opening quote. The text is gathered over as many pieces as the
// string covers, with the escapes decoded on the way.
bool JsonReader::readString(std::string& out) {
  out.clear();
  const SourcePosition start = text_.position();
  text_.skip();  // the opening quote
  for (;;) {
    if (text_.atEnd()) return fail(start, tr("the string that starts here is never closed"));
    const char* at = text_.begin();
    const char* end = text_.end();
    // The cast matters where char is signed: CP866 letters would be negative and would pass for
    // control characters.
    while (at != end && (*at != '"' || text_.isReplacedQuote(at)) && *at != '\\' &&
           static_cast<unsigned char>(*at) >= 0x20) {
      ++at;
    }
    out.append(text_.begin(), at);
    text_.advanceTo(at);
    // Checked after each run and not only at the closing quote, so a string that is never closed
    // can't grow without limit.
    if (out.size() > kMaxCellCharacters)
      return fail(start, tr("the string that starts here is longer than {1} characters",
                            kMaxCellCharacters));
    if (at == end) continue;
    if (*at == '"') {
      text_.skip();
      return true;
    }
    if (*at == '\\') {
      if (!readEscape(out)) return false;
      continue;
    }
    return fail(text_.position(),
                tr("a control character in a string (write it as \\n, \\t or \\u00XX)"));
  }
}

bool JsonReader::readValue(JsonToken& token) {
  skipSpace();
  token.at = text_.position();
  const int c = text_.peek();
  if (c < 0) return fail(token.at, tr("a JSON value is missing"));
  if (c == '{' || c == '[') {
    // The number of frames limits the nesting, and with it the recursion of build().
    if (depth_ >= frames_.size()) return fail(token.at, tr("nested too deeply"));
    // The second member says that nothing has been read inside yet, so next() expects no comma
    // before the first item.
    frames_[depth_++] = Frame{c == '{', true};
    text_.skip();
    token.kind = c == '{' ? JsonToken::Kind::kBeginObject : JsonToken::Kind::kBeginArray;
    return true;
  }
  if (c == '"') {
    token.kind = JsonToken::Kind::kString;
    return readString(token.text);
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    token.kind = JsonToken::Kind::kNumber;
    return readNumber(token);
  }
  token.text.clear();
  // What follows the word is not looked at here: in nullx the null is given, and the next call to
  // next() fails on the x.
  if (c == 'n' && readLiteral("null")) {
    token.kind = JsonToken::Kind::kNull;
    return true;
  }
  if (c == 't' && readLiteral("true")) {
    token.kind = JsonToken::Kind::kTrue;
    return true;
  }
  if (c == 'f' && readLiteral("false")) {
    token.kind = JsonToken::Kind::kFalse;
    return true;
  }
  return fail(token.at, tr("not a JSON value"));
}

bool JsonReader::next(JsonToken& token) {
  if (error_) return false;
  // Cleared for each token, so only a value directly inside an object has a key; items of arrays
  // and closing tokens have none.
  token.key.clear();
  if (depth_ == 0) {
    if (!started_) {
      started_ = true;
      return readValue(token);
    }
    skipSpace();
    token.at = text_.position();
    if (!text_.atEnd()) return fail(token.at, tr("text after the JSON value"));
    // The reason is left empty because fail() puts the failure of the text in its place.
    if (text_.failure()) return fail(token.at, "");
    token.kind = JsonToken::Kind::kEnd;
    return true;
  }
  Frame& frame = frames_[depth_ - 1];
  skipSpace();
  const int close = frame.object ? '}' : ']';  // NOLINT(bugprone-signed-char-misuse): ASCII
  int c = text_.peek();
  token.at = text_.position();
  // Tested before the comma, so {} and [] are accepted. After a comma a value or a key must come,
  // so [1,] is refused.
  if (c == close) {
    text_.skip();
    --depth_;
    token.kind = frame.object ? JsonToken::Kind::kEndObject : JsonToken::Kind::kEndArray;
    return true;
  }
  if (!frame.first) {
    if (c != ',')
      return fail(token.at, frame.object ? tr("',' or '}' expected") : tr("',' or ']' expected"));
    text_.skip();
  }
  // Must be set before readValue(), which may open a new frame and return before this container is
  // visited again.
  frame.first = false;
  if (frame.object) {
    skipSpace();
    if (text_.peek() != '"') return fail(text_.position(), tr("a key in double quotes expected"));
    if (!readString(token.key)) return false;
    skipSpace();
    if (text_.peek() != ':') return fail(text_.position(), tr("':' expected after the key"));
    text_.skip();
  }
  return readValue(token);
}

// Must be called right after next() gave the token. Plain values have been read whole by then; for
// an array or object the rest is read, and so still checked, until it is closed.
bool JsonReader::skipValue(const JsonToken& token) {
  if (token.kind != JsonToken::Kind::kBeginArray && token.kind != JsonToken::Kind::kBeginObject) {
    return true;
  }
  // next() has already counted the opened container, so the depth outside it is one less.
  // Containers within it raise and lower the depth, but only its own end brings it down to this.
  const std::size_t outside = depth_ - 1;
  JsonToken inner;
  while (depth_ > outside) {
    if (!next(inner)) return false;
  }
  return true;
}

namespace {

JsonValue::Kind valueKind(JsonToken::Kind kind) {
  switch (kind) {
    case JsonToken::Kind::kFalse:
      return JsonValue::Kind::kFalse;
    case JsonToken::Kind::kTrue:
      return JsonValue::Kind::kTrue;
    case JsonToken::Kind::kNumber:
      return JsonValue::Kind::kNumber;
    case JsonToken::Kind::kString:
      return JsonValue::Kind::kString;
    case JsonToken::Kind::kBeginArray:
      return JsonValue::Kind::kArray;
    case JsonToken::Kind::kBeginObject:
      return JsonValue::Kind::kObject;
    // build() handles the closing tokens itself, so of the kinds it passes only null comes here.
    default:
      return JsonValue::Kind::kNull;
  }
}

// The value that `token` starts, with everything inside it.
bool build(JsonReader& reader, JsonToken& token, JsonValue& value) {
  value.kind = valueKind(token.kind);
  // Copied before reading on, because the same token is used again for everything inside the
  // value.
  value.text = token.text;
  value.at = token.at;
  if (value.kind != JsonValue::Kind::kArray && value.kind != JsonValue::Kind::kObject) return true;
  for (;;) {
    if (!reader.next(token)) return false;
    if (token.kind == JsonToken::Kind::kEndArray || token.kind == JsonToken::Kind::kEndObject) {
      return true;
    }
    // Pushed together with the item, so keys[k] belongs to items[k]. A repeated key is kept each
    // time it occurs.
    if (value.kind == JsonValue::Kind::kObject) value.keys.push_back(token.key);
    value.items.emplace_back();
    if (!build(reader, token, value.items.back())) return false;
  }
}

}  // namespace

Result<JsonValue> parseJson(std::string_view text) {
  SourceText source = SourceText::cp866(text);
  JsonReader reader(source);
  JsonToken token;
  JsonValue value;
  // The last next() succeeds only at the end of the text, which refuses anything after the value.
  // Each false comes with an error set, so the error below can be taken without a test.
  if (reader.next(token) && build(reader, token, value) && reader.next(token)) return value;
  return *reader.error();
}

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
