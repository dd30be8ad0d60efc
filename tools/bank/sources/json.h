#pragma once
// Just enough JSON for the bank's sources, read a token at a time: strings as CP866 (the text
// has been taken as CP866 already; \u escapes are converted here), numbers as their text, so
// that "1.50" stays "1.50", and the place where each value starts.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

// Nesting is limited to kMaxJsonDepth arrays and objects; a string or number holds at most
// kMaxCellCharacters characters.
inline constexpr int kMaxJsonDepth = 32;

struct JsonToken {
  enum class Kind {
    kNull,
    kFalse,
    kTrue,
    kNumber,
    kString,
    kBeginArray,
    kEndArray,
    kBeginObject,
    kEndObject,
    kEnd,  // the end of the source, after the one value it holds
  };
  Kind kind = Kind::kNull;
  std::string text;  // a number's text or a string's CP866 bytes
  std::string key;   // a member of an object: its key
  SourcePosition at;
};

// Reads one JSON value and nothing after it but white space, a token at a time.
class JsonReader {
 public:
  explicit JsonReader(SourceText& text) : text_(text) {}

  // The next token; false at an error (error()).
  bool next(JsonToken& token);
  // Reads on to the end of the value that `token` begins (nothing to do for a scalar).
  bool skipValue(const JsonToken& token);
  // Arrays and objects open around the next token.
  std::size_t depth() const { return depth_; }
  const std::optional<SourceError>& error() const { return error_; }

 private:
  bool fail(SourcePosition at, std::string reason);
  void skipSpace();
  bool readValue(JsonToken& token);
  bool readString(std::string& out);
  bool readEscape(std::string& out);
  bool readNumber(JsonToken& token);
  bool readLiteral(std::string_view word);
  std::optional<unsigned> readHex4();

  struct Frame {
    bool object = false;
    bool first = true;
  };
  SourceText& text_;
  std::array<Frame, kMaxJsonDepth> frames_{};
  std::size_t depth_ = 0;
  bool started_ = false;
  std::optional<SourceError> error_;
};

// A whole JSON value in memory, for small documents.
struct JsonValue {
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;
  std::vector<JsonValue> items;   // an array's items, or an object's values
  std::vector<std::string> keys;  // an object's keys, beside its values in `items`
  SourcePosition at;
};

// One JSON value of a CP866 text, and nothing after it but white space.
Result<JsonValue> parseJson(std::string_view text);

// Appends a UTF-8 text as a JSON string, quotes, backslashes and control characters escaped.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace trenazher::bank
