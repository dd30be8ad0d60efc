#pragma once
// The rectangle menu: items are rectangles of the screen picture, framed in one colour, the
// current one in another; the cursor keys move between them and Enter (or 10 seconds without a
// key) chooses.

#include <cstdint>
#include <optional>

#include "app/lesson_options.h"
#include "app/module_calls.h"
#include "graphics/value.h"

namespace trenazher::app {

// What a key code does in the menu: the item highlighted next, or the menu's result.
struct MenuMove {
  int item = 1;
  std::optional<int> result;
  friend bool operator==(const MenuMove&, const MenuMove&) = default;
};
MenuMove menuKey(int code, int item, int count, bool wrap);

// Returns the chosen item, 0 after Esc, -1 when the arguments are refused (then nothing is
// drawn and AUTOK is unchanged). AUTOK becomes 0 at each wait for a key, 5 when it times out;
// a patient lesson's menu waits for a key without a time-out.
int ILLMENU(ModuleCalls& calls, std::int16_t& AUTOK, int NCHOICE, const graphics::Array& AROW,
            const graphics::Array& ACOL, const graphics::Array& BROW, const graphics::Array& BCOL,
            int COL, int VCOL, int WRAP, int CH, const LessonOptions& options = {});

}  // namespace trenazher::app
