#pragma once
// Numbers as decimal text without the locale, the way std::from_chars and std::to_chars read and
// write them. Where the standard library has no floating-point from_chars/to_chars (the web
// build's), the C library stands in: its strtod rounds correctly too, and the program never
// changes the "C" locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trenazher::base {

// Digits with at most one point ("12", "0.5", "3."), read as from_chars reads a fixed-format
// number; empty when not all of `text` is such a number or it is out of range.
std::optional<double> parseDecimal(std::string_view text);

// How many characters of `text` a number in from_chars's general format takes from its start (a
// '-', digits with at most one point, an exponent); 0 when it starts with none.
std::size_t numberLength(std::string_view text);

// The number `text` starts with, as std::from_chars reads it in its general format (a '-', digits
// with at most one point, an exponent); empty when it starts with none or it is out of range.
std::optional<double> leadingNumber(std::string_view text);

// The shortest text that reads back as `number` (to_chars; printf's %g form where it stands in).
std::string shortestDecimal(double number);

}  // namespace trenazher::base
