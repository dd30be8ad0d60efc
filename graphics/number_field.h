#pragma once
// The buffer that the number entry edits: one character per place of the field, with the point
// at a fixed place when the number has decimals. Pure functions, so the key table is testable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"

namespace trenazher::graphics {

// The codes of the key reader: the character code when the key has one, else 256 + scan code.
namespace field_key {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kPoint = '.';
inline constexpr int kHome = 256 + platform::scan::kHome;    // 327
inline constexpr int kUp = 256 + platform::scan::kUp;        // 328
inline constexpr int kLeft = 256 + platform::scan::kLeft;    // 331
inline constexpr int kRight = 256 + platform::scan::kRight;  // 333
inline constexpr int kEnd = 256 + platform::scan::kEnd;      // 335
inline constexpr int kDown = 256 + platform::scan::kDown;    // 336
inline constexpr int kIns = 256 + platform::scan::kIns;      // 338
inline constexpr int kDel = 256 + platform::scan::kDel;      // 339
}  // namespace field_key

struct NumberField {
  std::string buffer;  // the field's places; "." at the point place when decimals > 0
  int decimals = 0;
  int cursor = 0;  // a place, never the point place
  bool insert = false;
  bool zeroStart = false;  // the next typed character blanks the field first

  int width() const { return static_cast<int>(buffer.size()); }
  // The place of the point, -1 without decimals.
  int pointPlace() const { return decimals > 0 ? width() - decimals - 1 : -1; }

  friend bool operator==(const NumberField&, const NumberField&) = default;
};

struct FieldStep {
  NumberField field;
  // The first place to draw again. Meaningless once the entry has ended.
  int redrawStart = 0;
  // Set when the key ends the entry: the last key code it leaves (13, 5, 24 or 27).
  std::optional<std::int16_t> endKeyCode;
};

// The field after one key. Keys that the entry does not know change nothing.
FieldStep editNumberBuffer(NumberField field, int key);

// `value` in `width` places, right-aligned: "%*.*lf" with decimals, else "%*ld" of the whole
// number cut to 32 bits; "*" in every place (the point kept) when that does not fit.
std::string formatNumberField(double value, int width, int decimals);

// Leading blanks, a sign, digits, a point and digits, as far as they go; 0 when no number is
// there.
double readNumberField(std::string_view buffer);

}  // namespace trenazher::graphics
