/*
 * Reads and writes doubles by one of two routes, chosen at compile time: from_chars and to_chars
 * where the library has them, strtod and snprintf elsewhere. Since strtod accepts more forms, a
 * scan of the characters decides what it may see: isDecimal for a whole text, numberLength for the
 * start of one. Text that is refused comes back as an empty optional.
 */
#include "base/decimal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace trenazher::base {
namespace {

// Signs, exponents and blanks are refused, and one digit is required: "3." and ".5" pass, "." and
// an empty text do not.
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
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // On overflow strtod returns infinity, which is above the largest finite double.
  if (end != copy.c_str() + copy.size() || value > 1.7976931348623157e308) return std::nullopt;
  return value;
#endif
}

std::size_t numberLength(std::string_view text) {
  const auto digitAt = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  std::size_t at = text.starts_with('-') ? 1 : 0;
  bool digits = false;
  while (digitAt(at)) ++at, digits = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (digitAt(at)) ++at, digits = true;
  }
  if (!digits) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    // An exponent counts only with a digit after it: "1.5e-3x" gives 6, but "12e+" gives 2.
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (digitAt(exponent)) {
      at = exponent;
      while (digitAt(at)) ++at;
    }
  }
  return at;
}

std::optional<double> leadingNumber(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text after the number is no error: "12abc" gives 12.
  if (error != std::errc{}) return std::nullopt;
  return value;
#else
  // strtod takes more than from_chars (blanks, '+', hexadecimal, "inf"): it is given only the
  // part that from_chars would read.
  const std::size_t length = numberLength(text);
  if (length == 0) return std::nullopt;
  const std::string copy(text.substr(0, length));
  // strtod sets errno on failure but never clears it, so an old ERANGE would reject a good number.
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE) return std::nullopt;
  return value;
#endif
}

std::string shortestDecimal(double number) {
  char buffer[64];
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
#else
  // Tries more digits until the text reads back equal: 0.5 stops at one, and 17 are enough for
  // every finite double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
    if (std::strtod(buffer, nullptr) == number) break;
  }
  return buffer;
#endif
}

}  // namespace trenazher::base
