#pragma once
// What the page offers beside the emulated screen: the text on the screen, row by row, for a
// screen reader (decoded from CP866), where the menu's items are while it waits, so that a tap
// on one can choose it, and what a session's wait asks for (any key, or a variant, with where
// the variants are), so that a tap can answer it. page.js keeps them.

#include "app/machine.h"
#include "app/screen_text.h"

namespace trenazher::app::web {

class PageMirror {
 public:
  // Watches the machine's calls and its menu for as long as the mirror lives.
  explicit PageMirror(Machine& machine);
  ~PageMirror();
  PageMirror(const PageMirror&) = delete;
  PageMirror& operator=(const PageMirror&) = delete;

 private:
  Machine& machine_;
  ScreenText text_;
};

}  // namespace trenazher::app::web
