#pragma once
// The graphics-module calls of the trainer, typed: each goes through the name table, so that
// every one of them is traced.

#include <optional>
#include <string>
#include <string_view>

#include "app/machine.h"

namespace trenazher::app {

class ModuleCalls {
 public:
  explicit ModuleCalls(Machine& machine) : table_(machine.table()) {}

  graphics::Value call(std::string_view name, std::initializer_list<graphics::Value> arguments) {
    return table_.call(name, arguments);
  }

  void GSAY(double row, double column, std::string_view text,
            std::optional<int> colour = std::nullopt) {
    if (colour) {
      table_.call("GSAY", {row, column, std::string(text), *colour});
    } else {
      table_.call("GSAY", {row, column, std::string(text)});
    }
  }
  void GCLEAR() { table_.call("GCLEAR", {}); }
  // Waits up to `seconds` (0: without a limit) for a key; its code or 0.
  int INKEY(int seconds) { return toInt(table_.call("INKEY", {seconds})); }
  int LASTKEY() { return toInt(table_.call("LASTKEY", {})); }
  std::string ALLTRIM(std::string text) {
    graphics::Value result = table_.call("ALLTRIM", {std::move(text)});
    return result.isText() ? result.text() : std::string();
  }

 private:
  static int toInt(const graphics::Value& value) {
    return value.isNumber() ? static_cast<int>(value.number()) : 0;
  }

  const graphics::NameTable& table_;
};

}  // namespace trenazher::app
