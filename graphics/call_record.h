#pragma once
// One call of a module function as a trace keeps it: when it began, the name, the arguments and
// the result. Readers look at its values; text is made only where a trace is written out.

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/value.h"

namespace trenazher::graphics {

struct CallRecord {
  std::int64_t timeHundredths = 0;
  std::string_view name;
  std::span<const Value> arguments;
  const Value& result;
};

}  // namespace trenazher::graphics
