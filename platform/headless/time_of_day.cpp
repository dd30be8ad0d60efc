/*
 * Reads decimal numbers, times of day and dates from text, and gives an empty optional for what is
 * malformed or out of range. parseTimeOfDay leaves its seconds to parseDecimal, while parseDate
 * has the calendar judge the day.
 */
#include "platform/headless/time_of_day.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "base/decimal.h"

namespace trenazher::platform {

// Without a stream: a string stream takes the C++ library's locales with it, a tenth of the
// workshop's module, for a number in a key script.
std::optional<double> parseDecimal(std::string_view text) {
  // All of it a number, as base::leadingNumber reads one: "1e" or "1.5x" is none.
  if (text.empty() || base::numberLength(text) != text.size()) return std::nullopt;
  return base::leadingNumber(text);
}

std::optional<std::int32_t> parseTimeOfDay(std::string_view text) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  auto r1 = std::from_chars(p, end, hours);
  // The end is tested before the character is read, as a string_view need not have a terminator.
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return std::nullopt;
  auto r2 = std::from_chars(r1.ptr + 1, end, minutes);
  if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != ':') return std::nullopt;
  const auto parsed =
      parseDecimal(std::string_view(r2.ptr + 1, static_cast<std::size_t>(end - r2.ptr - 1)));
  if (!parsed) return std::nullopt;
  seconds = *parsed;
  // The lower bounds matter because from_chars accepts a minus sign.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds >= 60) {
    return std::nullopt;
  }
  const double total = (hours * 3600.0 + minutes * 60.0 + seconds) * 100.0;
  // Rounds to the nearest: 0.29 * 100 comes out just under 29 in binary and would be cut to 28.
  // "08:30:15.25" gives 3061525.
  return static_cast<std::int32_t>(std::floor(total + 0.5));
}

std::optional<CivilDate> parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
    int value = 0;
    const char* begin = text.data() + at;
    auto [end, error] = std::from_chars(begin, begin + length, value);
    // The number must fill its field, so "2024-1x-05" is refused.
    if (error != std::errc() || end != begin + length) return std::nullopt;
    return value;
  };
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!year || !month || !day || *year < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Knows the month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
  if (!date.ok()) return std::nullopt;
  return CivilDate{*year, *month, *day};
}

}  // namespace trenazher::platform
