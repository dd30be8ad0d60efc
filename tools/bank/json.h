#pragma once
// Just enough JSON for the bank's sources: values with the place where each starts, strings
// as CP866 (the text has been taken as CP866 already; \u escapes are converted here), numbers
// as their text, so that "1.50" stays "1.50".

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/bank/source_text.h"

namespace trenazher::bank {

struct JsonValue {
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;               // a number's text or a string's CP866 bytes
  std::vector<JsonValue> items;   // an array's items, or an object's values
  std::vector<std::string> keys;  // an object's keys, beside its values in `items`
  SourcePosition at;
};

// One JSON value and nothing after it but white space; nesting is limited to kMaxDepth.
inline constexpr int kMaxJsonDepth = 32;
std::variant<JsonValue, SourceError> parseJson(std::string_view text);

// Appends a UTF-8 text as a JSON string, quotes, backslashes and control characters escaped.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace trenazher::bank
