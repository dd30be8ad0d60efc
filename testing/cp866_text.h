#pragma once
// Test texts written in UTF-8 in the source and needed as the CP866 bytes the program reads.

#include <string>
#include <string_view>

#include "base/cp866.h"

namespace trenazher::testing {

// `utf8` in CP866; every character of a test text has a CP866 form.
inline std::string cp866(std::string_view utf8) {
  return base::utf8ToCp866(utf8).value();
}

}  // namespace trenazher::testing
