/*
 * Reads a number out of a field's text, or tells that the text is blank. The trimming helpers
 * return views into the caller's text, which must outlive them. The number reader trims, checks
 * the form by counting digits, and only then converts; dbfNumberValue makes unreadable text zero.
 */
#include "app/question_table/dbf_values.h"

#include <charconv>
#include <system_error>

namespace trenazher::app {
namespace {

bool isLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t countDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

}  // namespace

std::string_view dropLeadingBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  return text.substr(start);
}

// Only spaces go here, unlike at the front, so "12" followed by a tab is not read as a number.
std::string_view dropTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

bool isBlank(std::string_view text) {
  return dropTrailingBlanks(dropLeadingBlanks(text)).empty();
}

std::optional<double> readDbfNumber(std::string_view text) {
  std::string_view number = dropTrailingBlanks(dropLeadingBlanks(text));
  bool negative = false;
  // The sign is taken off by hand because from_chars refuses a leading plus.
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  const std::size_t whole = countDigits(number, 0);
  std::size_t fraction = 0;
  std::size_t length = whole;
  if (length < number.size() && number[length] == '.') {
    fraction = countDigits(number, length + 1);
    length += 1 + fraction;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, while ".", "-" and "1e5"
  // do not.
  if (length != number.size() || whole + fraction == 0) return std::nullopt;
  // Only digits and one point are left, which from_chars reads without locale or errno.
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  // A number too large for a double ends here as no value.
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return negative ? -value : value;
}

double dbfNumberValue(std::string_view text) {
  return readDbfNumber(text).value_or(0.0);
}

}  // namespace trenazher::app
