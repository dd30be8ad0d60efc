/*
 * Runs the rectangle menu: it checks the arguments, frames the items, then loops between waiting
 * for a key and moving the highlight. menuKey holds the key rules without drawing anything;
 * ILLMENU draws, waits and acts on its answer. The loop ends when menuKey supplies a result, and
 * AUTOK then tells a key press from a time-out.
 */
#include "app/menu.h"

#include <algorithm>
#include <vector>

#include "graphics/key_codes.h"

namespace trenazher::app {
namespace {

// The coordinate of item i (from 1), if the array has a number there.
std::optional<double> coordinate(const graphics::Array& array, int i) {
  if (i < 1 || static_cast<std::size_t>(i) > array.size()) return std::nullopt;
  const graphics::Value& value = array[static_cast<std::size_t>(i - 1)];
  if (!value.isNumber()) return std::nullopt;
  return value.number();
}

}  // namespace

MenuMove menuKey(int code, int item, int count, bool wrap) {
  namespace key = graphics::key_code;
  switch (code) {
    case key::kDown:
    case key::kRight:
      if (item < count) return {item + 1, {}};
      // With 3 items, Down on item 3 goes to 1 when wrapping and stays on 3 otherwise.
      return {wrap ? 1 : item, {}};
    case key::kUp:
    case key::kLeft:
      if (item > 1) return {item - 1, {}};
      return {wrap ? count : item, {}};
    case key::kPgUp:
    case key::kHome:
      return {1, {}};
    case key::kPgDn:
    case key::kEnd:
      return {count, {}};
    case key::kEsc:
      return {item, 0};
    case key::kEnter:
      return {item, item};
    default:
      // Other keys change nothing, but the menu's loop then starts a new wait with its full time.
      return {item, {}};
  }
}

int ILLMENU(ModuleCalls& calls, std::int16_t& AUTOK, int NCHOICE, const graphics::Array& AROW,
            const graphics::Array& ACOL, const graphics::Array& BROW, const graphics::Array& BCOL,
            int COL, int VCOL, int WRAP, int CH, const LessonOptions& options) {
  const double XXX = calls.GYMAX() - 1;

  if (NCHOICE < 0 || CH < 1 || CH > NCHOICE) return -1;
  // Everything is checked before the first drawing call. The code below dereferences coordinate's
  // result without a test and relies on this loop.
  for (int i = 1; i <= NCHOICE; ++i) {
    const auto x1 = coordinate(AROW, i), y1 = coordinate(ACOL, i);
    const auto x2 = coordinate(BROW, i), y2 = coordinate(BCOL, i);
    if (!x1 || !y1 || !x2 || !y2) return -1;
    if (*x1 < 0 || *x1 >= 640 || *x2 < 0 || *x2 >= 640) return -1;
    if (*y1 < 0 || *y1 > XXX || *y2 < 0 || *y2 > XXX) return -1;
  }

  auto frame = [&](int i, int colour) {
    const double x1 = *coordinate(AROW, i), y1 = *coordinate(ACOL, i);
    const double x2 = *coordinate(BROW, i), y2 = *coordinate(BCOL, i);
    calls.GRECTANGLE(x1, y1, x2, y2, colour);
    calls.GRECTANGLE(x1 - 1, y1 - 1, x2 - 1, y2 - 1);
  };
  for (int i = 1; i <= NCHOICE; ++i) frame(i, COL);

  // Where the items are, for a platform that lets a pointer choose one; no items once chosen.
  std::vector<ScreenBox> boxes;
  for (int i = 1; i <= NCHOICE; ++i) {
    const int x1 = static_cast<int>(*coordinate(AROW, i)),
              y1 = static_cast<int>(*coordinate(ACOL, i));
    const int x2 = static_cast<int>(*coordinate(BROW, i)),
              y2 = static_cast<int>(*coordinate(BCOL, i));
    // The corners may be given in either order; the box has the smaller ones first.
    boxes.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  }
  // The destructor reports that no items remain on every way out of the loop, an exception's
  // unwinding included.
  struct Hidden {
    ModuleCalls& calls;
    ~Hidden() { calls.menuShown({}, 0); }
  } hidden{calls};

  int I = CH;
  for (;;) {
    AUTOK = 0;
    frame(I, VCOL);
    calls.menuShown(boxes, I);
    int C = calls.INKEY(keyWaitSeconds(10, options));
    if (C == graphics::key_code::kNone) {
      // A time-out acts as Enter on the highlighted item, and 5 in AUTOK marks it. A key press
      // leaves the 0 set before the wait.
      AUTOK = 5;
      C = graphics::key_code::kEnter;
    }
    // The highlight is removed before the key is acted on, so the old item is back in its plain
    // colour whether the menu moves or returns.
    frame(I, COL);
    const MenuMove move = menuKey(C, I, NCHOICE, WRAP != 0);
    if (move.result) return *move.result;
    I = move.item;
  }
}

}  // namespace trenazher::app
