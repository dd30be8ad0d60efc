#pragma once
// What web_platform.cpp and the page's platform half (page/platform-page.js, the page's
// window.trenazherPlatformPage) agree on, written once: app/web/page/assemble.py writes these
// constants into the script as it makes the page, and the test web.page_contract holds the
// two sides together. Plain literals only: the page's build reads this file as text.

namespace trenazher::platform::web {

// The modifier bits of a keydown the page hands to trenazher_web_key.
inline constexpr int kKeyShift = 1;
inline constexpr int kKeyControl = 2;
inline constexpr int kKeyAlt = 4;
inline constexpr int kKeyAltGraph = 8;
inline constexpr int kKeyMeta = 16;
inline constexpr int kKeyNumLock = 32;
inline constexpr int kKeyRepeat = 64;  // the key is held down

// What the page does with a keydown event (bits of trenazher_web_key's result).
inline constexpr int kPageHoldBack = 1;    // preventDefault: the key is the program's
inline constexpr int kPageFullscreen = 2;  // Alt+Enter
inline constexpr int kPageSaveScreen = 4;  // Print Screen (already saved)

// Where the screen goes in the page's output, in device pixels: what
// trenazher_web_presentation writes, which the page reads as ints in this order.
struct PagePresentation {
  int prescaleX;  // the screen enlarged by whole factors first, when the rest is smoothed
  int prescaleY;
  int x;  // the target rectangle
  int y;
  int width;
  int height;
  int smooth;  // 1: the last step smoothed
};

}  // namespace trenazher::platform::web
