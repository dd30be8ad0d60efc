#pragma once
// SDL's keyboard events as a PC keyboard delivers them: one KeyEvent per key press, with the
// character code in CP866 and the scan code that the BIOS reports.
//
// SDL sends a key press as SDL_KEYDOWN (the physical key) and, for a key that types something,
// an SDL_TEXTINPUT right behind it in the same batch of events (the character of the current
// keyboard layout). A key that types takes its character from the text, so a Russian layout
// gives Cyrillic letters, and its scan code from the physical key. Keys that the layout does not
// decide (Enter, the arrows, function keys, Ctrl and Alt combinations, the keypad) are answered
// from the key press alone, and whatever text follows them is dropped.
//
// The SDL values come in as plain ints (SDL_Scancode, SDL_Keymod), so this header needs no SDL.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace trenazher::platform::sdl {

// Keys that belong to the window rather than to the program.
enum class WindowAction { kNone, kToggleFullscreen, kSaveScreen };

class KeyTranslator {
 public:
  // An SDL_KEYDOWN. Returns the window's action for it; a key for the program, if the press
  // alone decides it, goes to `out`.
  WindowAction keyDown(int scancode, int modifiers, bool repeat, std::vector<KeyEvent>& out);
  // An SDL_TEXTINPUT (UTF-8); its characters go to `out`.
  void text(std::string_view utf8, std::vector<KeyEvent>& out);
  // The event queue is empty: a key press still waiting for its text typed nothing (a dead key).
  void endOfBatch() { state_ = State::kIdle; }

 private:
  enum class State { kIdle, kAwaitingText, kDropText };
  State state_ = State::kIdle;
  std::uint8_t pendingScanCode_ = 0;
};

}  // namespace trenazher::platform::sdl
