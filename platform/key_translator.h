#pragma once
// Key presses of today's keyboards as a PC keyboard delivers them: one KeyEvent per key press,
// with the character code in CP866 and the scan code that the BIOS reports.
//
// A key press names the physical key (its USB HID usage ID, which SDL's scan codes and the
// browser's KeyboardEvent.code both follow) and, for a key that types something, the text of
// the current keyboard layout comes right behind it (SDL_TEXTINPUT in the window, the event's
// `key` in the browser). A key that types takes its character from the text, so a Russian layout
// gives Cyrillic letters, and its scan code from the physical key. Keys that the layout does not
// decide (Enter, the arrows, function keys, Ctrl and Alt combinations, the keypad) are answered
// from the key press alone, and whatever text follows them is dropped.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace trenazher::platform {

// Physical keys by their USB HID usage IDs (keyboard page).
namespace usage {
inline constexpr int kA = 4, kZ = 29;
inline constexpr int k1 = 30, k2 = 31, k6 = 35, k0 = 39;
inline constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44;
inline constexpr int kMinus = 45, kEquals = 46, kLeftBracket = 47, kRightBracket = 48;
inline constexpr int kBackslash = 49, kNonUsHash = 50, kSemicolon = 51, kApostrophe = 52;
inline constexpr int kGrave = 53, kComma = 54, kPeriod = 55, kSlash = 56, kCapsLock = 57;
inline constexpr int kF1 = 58, kF12 = 69;
inline constexpr int kPrintScreen = 70, kScrollLock = 71, kPause = 72, kInsert = 73;
inline constexpr int kHome = 74, kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78;
inline constexpr int kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kNumLock = 83;
inline constexpr int kKeypadDivide = 84, kKeypadMultiply = 85, kKeypadMinus = 86;
inline constexpr int kKeypadPlus = 87, kKeypadEnter = 88, kKeypad1 = 89, kKeypad0 = 98;
inline constexpr int kKeypadPeriod = 99, kNonUsBackslash = 100, kApplication = 101;
inline constexpr int kReturn2 = 158, kLeftCtrl = 224, kRightGui = 231;
// Not a HID usage: SDL's own code for the AltGr (Mode switch) key.
inline constexpr int kMode = 257;
}  // namespace usage

// Modifier keys and locks held during a key press (the bits of SDL's KMOD values).
namespace mod {
inline constexpr int kLeftShift = 0x0001, kRightShift = 0x0002, kShift = 0x0003;
inline constexpr int kLeftCtrl = 0x0040, kRightCtrl = 0x0080, kCtrl = 0x00C0;
inline constexpr int kLeftAlt = 0x0100, kRightAlt = 0x0200, kAlt = 0x0300;
inline constexpr int kLeftGui = 0x0400, kRightGui = 0x0800, kGui = 0x0C00;
inline constexpr int kNum = 0x1000, kCaps = 0x2000, kMode = 0x4000;
}  // namespace mod

// Keys that belong to the window (or the page) rather than to the program.
enum class WindowAction { kNone, kToggleFullscreen, kSaveScreen };

class KeyTranslator {
 public:
  // A key press: `usageId` names the key, `modifiers` the mod bits. Returns the window's action for
  // it; a key for the program, if the press alone decides it, goes to `out`.
  WindowAction keyDown(int usageId, int modifiers, bool repeat, std::vector<KeyEvent>& out);
  // The text typed by the press (UTF-8); its characters go to `out`.
  void text(std::string_view utf8, std::vector<KeyEvent>& out);
  // The event queue is empty: a key press still waiting for its text typed nothing (a dead key).
  void endOfBatch() { state_ = State::kIdle; }

 private:
  enum class State { kIdle, kAwaitingText, kDropText };
  State state_ = State::kIdle;
  std::uint8_t pendingScanCode_ = 0;
};

}  // namespace trenazher::platform
