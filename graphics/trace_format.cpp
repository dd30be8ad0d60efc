/*
 * Turns dynamically typed values and recorded calls into one-line text for traces. formatCall
 * writes the time, the name and the argument list, and hands each argument and the result to
 * formatValue. That picks the form by the kind of value and calls itself for the elements of an
 * array, so nested arrays come out nested.
 */
#include "graphics/trace_format.h"

#include <cmath>
#include <cstdio>

#include "base/cp866.h"
#include "base/decimal.h"

namespace trenazher::graphics {
namespace {

std::string formatNumber(double number) {
  // The finite test and the bound keep the cast below within 64 bits. 25.0 gives 25 and negative
  // zero gives 0; 2.5 goes on to the shortest form.
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(number));
  }
  return base::shortestDecimal(number);
}

std::string formatText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Taken as unsigned: where char is signed, bytes from 128 up would be negative and pass for
    // control codes.
    auto code = static_cast<std::uint8_t>(c);
    if (code == '"' || code == '\\') {
      out += '\\';
      out += c;
    } else if (code < 32 || code == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      out += escape;
    } else {
      out += base::cp866ToUtf8(std::string_view(&c, 1));
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string formatValue(const Value& value) {
  if (value.isNumber()) return formatNumber(value.number());
  if (value.isText()) return formatText(value.text());
  if (value.isLogical()) return value.logical() ? "true" : "false";
  if (value.isArray()) {
    std::string out = "{";
    const char* separator = "";
    for (const Value& element : value.array()) {
      out += separator;
      out += formatValue(element);
      separator = ", ";
    }
    return out + "}";
  }
  return "none";
}

std::string formatCall(const CallRecord& call) {
  char time[32];
  // Whole seconds, then the rest padded to two digits: 1234 gives 12.34 and 5 gives 0.05.
  std::snprintf(time, sizeof time, "%lld.%02lld", static_cast<long long>(call.timeHundredths / 100),
                static_cast<long long>(call.timeHundredths % 100));
  std::string line = time;
  line += ' ';
  line += call.name;
  line += '(';
  const char* separator = "";
  for (const Value& argument : call.arguments) {
    line += separator;
    line += formatValue(argument);
    separator = ", ";
  }
  line += ") -> ";
  line += formatValue(call.result);
  return line;
}

}  // namespace trenazher::graphics
