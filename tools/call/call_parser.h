#pragma once
// Calls written as on the command line of trenazher-call: `GSAY(22, 50, "Текст", 14)`.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "graphics/value.h"

namespace trenazher::tools {

struct ParsedCall {
  std::string name;  // upper case
  std::vector<graphics::Value> arguments;
};

// Literals: integers, numbers with a fraction, "texts" (UTF-8, stored as CP866; \" \\ and \xNN
// escapes), {arrays}, none, true, false. An error names the call text and says what was
// expected: "GSAY(1,: expected a value".
Result<ParsedCall> parseCall(std::string_view text);

}  // namespace trenazher::tools
