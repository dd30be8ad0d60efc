#pragma once
// A browser's keydown event as the PC keyboard delivers it. The event names the physical key
// (`code`, e.g. "KeyA", "Numpad1", "ArrowUp"), the character of the current layout (`key`, e.g.
// "ф", or a name such as "Enter" for keys that type nothing) and the modifiers held; these go
// through the same translator as the window's keys.

#include <string_view>
#include <vector>

#include "platform/key_translator.h"
#include "platform/platform.h"

namespace trenazher::platform::web {

// The USB HID usage ID of a KeyboardEvent.code; 0 for a code not known here.
int usageOfCode(std::string_view code);

struct BrowserModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // getModifierState("AltGraph")
  bool meta = false;
  bool numLock = false;  // getModifierState("NumLock")
};

// The translator's modifier bits. AltGr counts as the right Alt alone: some systems report it
// as Ctrl and Alt held together, which is not a Ctrl or Alt combination.
int modifierBits(const BrowserModifiers& modifiers);

struct BrowserKey {
  std::string_view code;
  std::string_view key;  // UTF-8
  BrowserModifiers modifiers;
  bool repeat = false;
};

// One keydown: its keys for the program go to `out`; the result is what the page itself does.
WindowAction translateBrowserKey(KeyTranslator& translator, const BrowserKey& key,
                                 std::vector<KeyEvent>& out);

}  // namespace trenazher::platform::web
