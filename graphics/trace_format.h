#pragma once
// How values and calls are written in traces: `0.00 SETGRMODE(4) -> 25`.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "graphics/call_record.h"
#include "graphics/value.h"

namespace trenazher::graphics {

// Integers in decimal, fractions in the shortest form that reads back exactly, texts in double
// quotes (CP866 shown as UTF-8; \" \\ and \xNN for bytes 0 to 31 and 127), arrays as {1, 2},
// no value as none, logicals as true/false.
std::string formatValue(const Value& value);

// `<seconds with two decimals> NAME(<arguments>) -> <result>`
std::string formatCall(const CallRecord& call);

}  // namespace trenazher::graphics
