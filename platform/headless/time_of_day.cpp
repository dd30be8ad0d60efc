#include "platform/headless/time_of_day.h"

#include <charconv>
#include <cmath>

namespace trenazher::platform {

std::optional<std::int32_t> parseTimeOfDay(std::string_view text) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  auto r1 = std::from_chars(p, end, hours);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return std::nullopt;
  auto r2 = std::from_chars(r1.ptr + 1, end, minutes);
  if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != ':') return std::nullopt;
  auto r3 = std::from_chars(r2.ptr + 1, end, seconds);
  if (r3.ec != std::errc() || r3.ptr != end) return std::nullopt;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds >= 60) {
    return std::nullopt;
  }
  const double total = (hours * 3600.0 + minutes * 60.0 + seconds) * 100.0;
  return static_cast<std::int32_t>(std::floor(total + 0.5));
}

}  // namespace trenazher::platform
