#include "app/key_input.h"

#include <cmath>

#include "platform/pc_keys.h"

namespace trenazher::app {

int inkeyCode(platform::KeyEvent key) {
  namespace scan = platform::scan;
  if (key.character != 0) return key.character;
  const int s = key.scanCode;
  switch (s) {
    case scan::kUp:
      return 5;
    case scan::kDown:
      return 24;
    case scan::kLeft:
      return 19;
    case scan::kRight:
      return 4;
    case scan::kHome:
      return 1;
    case scan::kEnd:
      return 6;
    case scan::kPgUp:
      return 18;
    case scan::kPgDn:
      return 3;
    case scan::kIns:
      return 22;
    case scan::kDel:
      return 7;
    case scan::kCtrlLeft:
      return 26;
    case scan::kCtrlRight:
      return 2;
    case scan::kCtrlHome:
      return 29;
    case scan::kCtrlEnd:
      return 23;
    case scan::kCtrlPgUp:
      return 31;
    case scan::kCtrlPgDn:
      return 30;
    case scan::kF1:
      return 28;
    default:
      break;
  }
  if (s > scan::kF1 && s <= scan::kF1 + 9) return -(s - scan::kF1);  // F2..F10
  if (s >= scan::kShiftF1 && s <= scan::kShiftF1 + 9) return -10 - (s - scan::kShiftF1);
  if (s >= scan::kCtrlF1 && s <= scan::kCtrlF1 + 9) return -20 - (s - scan::kCtrlF1);
  if (s >= scan::kAltF1 && s <= scan::kAltF1 + 9) return -30 - (s - scan::kAltF1);
  return 256 + s;
}

int KeyInput::inkey(std::int32_t limitHundredths) {
  const std::int32_t start = console_.timeOfDayHundredths();
  for (;;) {
    if (auto key = console_.pollKey()) {
      const int code = inkeyCode(*key);
      lastKeyCode_ = static_cast<std::int16_t>(code);
      return code;
    }
    std::int32_t remaining = -1;
    if (limitHundredths >= 0) {
      const std::int32_t elapsed =
          platform::elapsedHundredths(start, console_.timeOfDayHundredths());
      if (elapsed >= limitHundredths) {
        lastKeyCode_ = 0;
        return 0;
      }
      remaining = limitHundredths - elapsed;
    }
    console_.waitForKey(remaining);
  }
}

int KeyInput::waitKey() {
  for (;;) {
    if (auto key = console_.pollKey()) {
      return key->character != 0 ? key->character : 256 + key->scanCode;
    }
    console_.waitForKey(-1);
  }
}

graphics::Value INKEY(KeyInput& keys, const graphics::Arguments& arguments) {
  std::int32_t limit = 0;  // no argument: only look
  if (arguments.count() >= 1 && arguments.isNumber(0)) {
    const double seconds = arguments.number(0);
    if (seconds == 0) {
      limit = -1;
    } else if (seconds > 0) {
      limit = static_cast<std::int32_t>(std::llround(std::fmin(seconds, 86400.0) * 100.0));
    }
  }
  return keys.inkey(limit);
}

graphics::Value LASTKEY(KeyInput& keys, const graphics::Arguments&) {
  return static_cast<int>(keys.lastKeyCode());
}

void registerKeyFunctions(graphics::NameTable& table, KeyInput& keys) {
  table.add("INKEY", [&keys](std::span<const graphics::Value> values) {
    return INKEY(keys, graphics::Arguments(values));
  });
  table.add("LASTKEY", [&keys](std::span<const graphics::Value> values) {
    return LASTKEY(keys, graphics::Arguments(values));
  });
}

}  // namespace trenazher::app
