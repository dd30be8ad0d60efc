#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace trenazher::platform {

// The whole of `text` as a decimal number ("12", "0.25", "1e3"), whatever the locale; the web
// page's C++ library has no floating-point std::from_chars.
std::optional<double> parseDecimal(std::string_view text);

// "HH:MM:SS" (seconds may have up to two decimals) as hundredths since midnight.
std::optional<std::int32_t> parseTimeOfDay(std::string_view text);

// "YYYY-MM-DD", a day that the calendar has.
std::optional<CivilDate> parseDate(std::string_view text);

}  // namespace trenazher::platform
