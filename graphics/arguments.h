#pragma once
// The argument rules that every graphics-module function states: how many arguments it got, of
// which kind, and a number read as a signed 16-bit integer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/value.h"

namespace trenazher::graphics {

class Arguments {
 public:
  explicit Arguments(std::span<const Value> values) : values_(values) {}

  std::size_t count() const { return values_.size(); }
  bool countIs(std::size_t n) const { return values_.size() == n; }
  bool countBetween(std::size_t low, std::size_t high) const {
    return values_.size() >= low && values_.size() <= high;
  }

  // False for a position past the last argument.
  bool isNumber(std::size_t i) const { return i < values_.size() && values_[i].isNumber(); }
  bool isText(std::size_t i) const { return i < values_.size() && values_[i].isText(); }
  bool areNumbers(std::size_t first, std::size_t last) const {
    for (std::size_t i = first; i <= last; ++i) {
      if (!isNumber(i)) return false;
    }
    return true;
  }

  // Callers test the kind first.
  double number(std::size_t i) const { return values_[i].number(); }
  std::int16_t int16(std::size_t i) const { return toInt16(values_[i].number()); }
  const std::string& text(std::size_t i) const { return values_[i].text(); }
  const Value& operator[](std::size_t i) const { return values_[i]; }

 private:
  std::span<const Value> values_;
};

}  // namespace trenazher::graphics
