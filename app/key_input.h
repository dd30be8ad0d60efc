#pragma once
// Key input of the application: INKEY (wait for a key, with a time limit) and LASTKEY, sharing
// the last key code; and the plain key reader of the number entry.

#include <cstdint>

#include "graphics/arguments.h"
#include "graphics/key_reader.h"
#include "graphics/name_table.h"
#include "platform/platform.h"

namespace trenazher::app {

// The code INKEY gives a key: its character code, else the code of the keys without a
// character (Up 5, Down 24, F2 -1, ...), else 256 + its scan code.
int inkeyCode(platform::KeyEvent key);

class KeyInput final : public graphics::KeyReader {
 public:
  explicit KeyInput(platform::Console& console) : console_(console) {}

  // Waits until a key comes or `limitHundredths` have passed (negative: no limit); returns the
  // key's INKEY code or 0, and keeps it as the last key code.
  int inkey(std::int32_t limitHundredths);

  int waitKey() override;
  void setLastKeyCode(std::int16_t code) override { lastKeyCode_ = code; }
  std::int16_t lastKeyCode() const { return lastKeyCode_; }

 private:
  platform::Console& console_;
  std::int16_t lastKeyCode_ = 0;
};

// INKEY(seconds): 0 waits without a limit; no argument only looks whether a key is waiting.
graphics::Value INKEY(KeyInput& keys, const graphics::Arguments& arguments);
graphics::Value LASTKEY(KeyInput& keys, const graphics::Arguments& arguments);

void registerKeyFunctions(graphics::NameTable& table, KeyInput& keys);

}  // namespace trenazher::app
