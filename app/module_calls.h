#pragma once
// The graphics-module calls of the trainer, typed: each goes through the name table, so that
// every one of them is traced and followed by the screen's refresh.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/machine.h"

namespace trenazher::app {

class ModuleCalls {
 public:
  explicit ModuleCalls(Machine& machine) : machine_(machine), table_(machine.table()) {}

  // Time on the machine's clock, for the timing of answers.
  std::int64_t elapsedHundredths() { return machine_.elapsedHundredths(); }

  void SETGRMODE(int mode) { table_.call("SETGRMODE", {mode}); }
  void SETTMODE(int mode) { table_.call("SETTMODE", {mode}); }
  // The last row of the graphics screen; 0 when there is none.
  double GYMAX() { return numberOr0(table_.call("GYMAX", {})); }
  void GCLEAR() { table_.call("GCLEAR", {}); }
  void GBAR(double x1, double y1, double x2, double y2, int colour) {
    table_.call("GBAR", {x1, y1, x2, y2, colour});
  }
  void GRECTANGLE(double x1, double y1, double x2, double y2,
                  std::optional<int> colour = std::nullopt) {
    if (colour) {
      table_.call("GRECTANGLE", {x1, y1, x2, y2, *colour});
    } else {
      table_.call("GRECTANGLE", {x1, y1, x2, y2});
    }
  }
  void GSAY(double row, double column, std::string_view text,
            std::optional<int> colour = std::nullopt) {
    if (colour) {
      table_.call("GSAY", {row, column, std::string(text), *colour});
    } else {
      table_.call("GSAY", {row, column, std::string(text)});
    }
  }
  // The number entered; 0 when the entry gave none.
  double GGETNUM(double row, double column, double value, int width, int decimals, int colour) {
    return numberOr0(table_.call("GGETNUM", {row, column, value, width, decimals, colour}));
  }
  void LOADHALO(std::string_view file) { table_.call("LOADHALO", {std::string(file)}); }
  void LOADPIC(std::string_view file, int x, int y) {
    table_.call("LOADPIC", {std::string(file), x, y});
  }
  // Waits up to `seconds` (0: without a limit) for a key; its code or 0.
  int INKEY(int seconds) { return static_cast<int>(numberOr0(table_.call("INKEY", {seconds}))); }
  int LASTKEY() { return static_cast<int>(numberOr0(table_.call("LASTKEY", {}))); }
  std::string ALLTRIM(std::string text) {
    graphics::Value result = table_.call("ALLTRIM", {std::move(text)});
    return result.isText() ? result.text() : std::string();
  }

  // Not a module call: where the menu's items are while it waits (Machine::setMenuObserver).
  void menuShown(std::span<const ScreenBox> items, int highlighted) {
    machine_.menuShown(items, highlighted);
  }
  // Not a module call: what the wait that follows asks for (Machine::setWaitObserver).
  void waitShown(WaitFor what, std::span<const ScreenBox> variants = {}) {
    machine_.waitShown(what, variants);
  }

 private:
  static double numberOr0(const graphics::Value& value) {
    return value.isNumber() ? value.number() : 0;
  }

  Machine& machine_;
  const graphics::NameTable& table_;
};

}  // namespace trenazher::app
