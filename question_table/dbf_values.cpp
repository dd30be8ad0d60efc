/*
 * Tests a field's stored text for blankness or reads it as a number, checking the form of the
 * whole text before any digit is converted.
 */
#include "question_table/dbf_values.h"

#include "base/decimal.h"

#include "base/blanks.h"

namespace trenazher::question_table {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t countDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

}  // namespace

bool isBlank(std::string_view text) {
  return base::dropBlanks(text).empty();
}

std::optional<double> readDbfNumber(std::string_view text) {
  std::string_view number = base::dropBlanks(text);
  bool negative = false;
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  // The length that fits the form must end up equal to the whole text. "12.50" gives 2 + 1 + 2 = 5
  // and passes, while "12abc" stops at 2 of 5. "5." and ".5" pass too, but a lone "." matches in
  // length and fails for having no digit.
  const std::size_t whole = countDigits(number, 0);
  std::size_t fraction = 0;
  std::size_t length = whole;
  if (length < number.size() && number[length] == '.') {
    fraction = countDigits(number, length + 1);
    length += 1 + fraction;
  }
  if (length != number.size() || whole + fraction == 0) return std::nullopt;
  // Only digits and one point are left, read without locale or errno.
  const auto value = base::parseDecimal(number);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

double dbfNumberValue(std::string_view text) {
  return readDbfNumber(text).value_or(0.0);
}

}  // namespace trenazher::question_table
