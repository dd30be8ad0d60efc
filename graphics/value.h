#pragma once
// The dynamically typed values of the application logic: every graphics-module function takes a
// list of them and returns one.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trenazher::graphics {

struct NoValue {
  friend bool operator==(NoValue, NoValue) = default;
};

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  Value() = default;
  Value(NoValue) {}
  Value(double number) : data_(number) {}
  Value(int number) : data_(static_cast<double>(number)) {}
  Value(std::int64_t number) : data_(static_cast<double>(number)) {}
  Value(std::string text) : data_(std::move(text)) {}  // CP866 bytes; any byte
  Value(const char* text) : data_(std::string(text)) {}
  Value(bool logical) : data_(logical) {}
  Value(Array array) : data_(std::move(array)) {}

  bool isNone() const { return std::holds_alternative<NoValue>(data_); }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isText() const { return std::holds_alternative<std::string>(data_); }
  bool isLogical() const { return std::holds_alternative<bool>(data_); }
  bool isArray() const { return std::holds_alternative<Array>(data_); }

  // Callers test the kind first.
  double number() const { return std::get<double>(data_); }
  const std::string& text() const { return std::get<std::string>(data_); }
  bool logical() const { return std::get<bool>(data_); }
  const Array& array() const { return std::get<Array>(data_); }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<NoValue, double, std::string, bool, Array> data_;
};

// A number taken as a signed 16-bit integer: the fraction dropped toward zero, only the low 16
// bits kept (2.9 gives 2, -1.9 gives -1, 70000 gives 4464). Not-a-number gives 0.
std::int16_t toInt16(double number);

// A number cut to a whole number as a signed 32-bit integer, the same way.
std::int32_t toInt32(double number);

}  // namespace trenazher::graphics
