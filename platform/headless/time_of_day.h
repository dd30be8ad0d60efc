#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace trenazher::platform {

// "HH:MM:SS" (seconds may have up to two decimals) as hundredths since midnight.
std::optional<std::int32_t> parseTimeOfDay(std::string_view text);

// "YYYY-MM-DD", a day that the calendar has.
std::optional<CivilDate> parseDate(std::string_view text);

}  // namespace trenazher::platform
