#pragma once
// Input quoted in a message: control bytes written as \xNN, so that a script, a table or a
// command line cannot move the cursor or change the colours of the terminal that shows the
// message, and cut after `limitBytes` (at a UTF-8 character's start) with "..." after it, so that a
// line of megabytes does not come back in full.

#include <cstddef>
#include <string>
#include <string_view>

namespace trenazher::platform {

inline constexpr std::size_t kExcerptBytes = 80;

std::string excerpt(std::string_view text, std::size_t limitBytes = kExcerptBytes);

}  // namespace trenazher::platform
