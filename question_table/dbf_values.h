#pragma once
// How the stored text of a field reads: blanks, and numbers.

#include <optional>
#include <string_view>

namespace trenazher::question_table {

// Nothing is left once the leading and trailing blanks (platform/blanks.h) are dropped.
bool isBlank(std::string_view text);

// A number as a numeric field stores it: leading blanks, an optional sign, digits, an optional
// point and digits (at least one digit in all), then trailing blanks. Nothing else is read:
// not "1e5", not "0x10", not "12abc", not the "***" of a number that did not fit.
std::optional<double> readDbfNumber(std::string_view text);
// The value of a numeric field: its number, or 0 when it is blank or unreadable.
double dbfNumberValue(std::string_view text);

}  // namespace trenazher::question_table
