#include "base/decimal.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace trenazher::base {
namespace {

bool isDecimal(std::string_view text) {
  bool point = false, digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  if (!isDecimal(text)) return std::nullopt;
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
#else
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || value > 1.7976931348623157e308) return std::nullopt;
  return value;
#endif
}

std::string shortestDecimal(double number) {
  char buffer[64];
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
#else
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
    if (std::strtod(buffer, nullptr) == number) break;
  }
  return buffer;
#endif
}

}  // namespace trenazher::base
