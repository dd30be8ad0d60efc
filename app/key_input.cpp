/*
 * Turns the console's key events into INKEY codes and remembers the last one. KeyInput::inkey
 * polls the console, sleeps in it between polls and measures the time limit itself; the INKEY and
 * LASTKEY functions translate the name table's values to and from it. waitKey reads the same
 * console but leaves the remembered code alone. The registered functions keep a reference to the
 * KeyInput, so it must live as long as the table can call them.
 */
#include "app/key_input.h"

#include <cmath>

#include "graphics/key_codes.h"
#include "platform/pc_keys.h"

namespace trenazher::app {

int inkeyCode(platform::KeyEvent key) {
  namespace scan = platform::scan;
  namespace code = graphics::key_code;
  if (key.character != 0) return key.character;
  const int s = key.scanCode;
  switch (s) {
    case scan::kUp:
      return code::kUp;
    case scan::kDown:
      return code::kDown;
    case scan::kLeft:
      return code::kLeft;
    case scan::kRight:
      return code::kRight;
    case scan::kHome:
      return code::kHome;
    case scan::kEnd:
      return code::kEnd;
    case scan::kPgUp:
      return code::kPgUp;
    case scan::kPgDn:
      return code::kPgDn;
    case scan::kIns:
      return code::kIns;
    case scan::kDel:
      return code::kDel;
    case scan::kCtrlLeft:
      return code::kCtrlLeft;
    case scan::kCtrlRight:
      return code::kCtrlRight;
    case scan::kCtrlHome:
      return code::kCtrlHome;
    case scan::kCtrlEnd:
      return code::kCtrlEnd;
    case scan::kCtrlPgUp:
      return code::kCtrlPgUp;
    case scan::kCtrlPgDn:
      return code::kCtrlPgDn;
    case scan::kF1:
      return code::kF1;
    default:
      break;
  }
  // F1 has its own code in the switch, so this range starts just above it: F2 gives -1 and F10
  // gives -9. The shifted rows below start at F1 itself, so Shift+F3 gives -10 - 2 = -12.
  if (s > scan::kF1 && s <= scan::kF1 + 9) return -(s - scan::kF1);  // F2..F10
  if (s >= scan::kShiftF1 && s <= scan::kShiftF1 + 9) return -10 - (s - scan::kShiftF1);
  if (s >= scan::kCtrlF1 && s <= scan::kCtrlF1 + 9) return -20 - (s - scan::kCtrlF1);
  if (s >= scan::kAltF1 && s <= scan::kAltF1 + 9) return -30 - (s - scan::kAltF1);
  return 256 + s;
}

int KeyInput::inkey(std::int32_t limitHundredths) {
  const std::int32_t start = console_.timeOfDayHundredths();
  for (;;) {
    // Polling comes before the time check, so a limit of 0 still picks up a key that is already
    // waiting.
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
        // A time-out also replaces the last key code, so LASTKEY then gives 0 and not the key
        // before it.
        lastKeyCode_ = graphics::key_code::kNone;
        return graphics::key_code::kNone;
      }
      // Counted anew from the start on each pass, so a wait that ends without a key does not
      // extend the limit.
      remaining = limitHundredths - elapsed;
    }
    console_.waitForKey(remaining);
  }
}

int KeyInput::waitKey() {
  for (;;) {
    if (auto key = console_.pollKey()) {
      // Cursor and function keys come back here as 256 + scan code, without inkeyCode's special
      // codes.
      return key->character != 0 ? key->character : 256 + key->scanCode;
    }
    console_.waitForKey(-1);
  }
}

graphics::Value INKEY(KeyInput& keys, const graphics::Arguments& arguments) {
  std::int32_t limit = 0;  // no argument: only look
  if (arguments.count() >= 1 && arguments.isNumber(0)) {
    const double seconds = arguments.number(0);
    // Zero changes meaning here: 0 seconds becomes -1, no limit, while a limit of 0 only looks. A
    // negative number also only looks.
    if (seconds == 0) {
      limit = -1;
    } else if (seconds > 0) {
      // 2.5 seconds becomes 250. The cap of one day keeps the product at 8640000 or less, within
      // 32 bits; below half a hundredth it rounds to 0 and only looks.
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
