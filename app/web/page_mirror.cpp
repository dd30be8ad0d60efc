/*
 * Passes on to the page's script what the machine draws and waits for. The constructor registers
 * three observers: one feeds traced calls to text_ and sends the rows it reports as changed, the
 * others send menu and wait rectangles. corners() flattens those rectangles into ints that the
 * script reads straight from the program's memory.
 */
#include "app/web/page_mirror.h"

#include <emscripten.h>

#include <span>
#include <vector>

// The page's side: page/page.js's window.trenazher.program.
// clang-format off
EM_JS(void, trenazher_page_text, (int row, const char* text), {
  trenazher.program.text(row, UTF8ToString(text));
});
// `boxes` holds four ints for each item: x1, y1, x2, y2 in screen pixels.
EM_JS(void, trenazher_page_menu, (const int* boxes, int count, int highlighted), {
  var items = [];
  for (var i = 0; i < count; ++i) {
    // HEAP32 is indexed in 32-bit words, so the byte address is divided by 4; item 2 starts 8
    // words further on.
    var at = (boxes >> 2) + i * 4;
    items.push({x1: HEAP32[at], y1: HEAP32[at + 1], x2: HEAP32[at + 2], y2: HEAP32[at + 3]});
  }
  trenazher.program.menu(items, highlighted);
});
// `what` is WaitFor's value; `boxes` the variants' rectangles, four ints each as above.
EM_JS(void, trenazher_page_wait, (int what, const int* boxes, int count), {
  var variants = [];
  for (var i = 0; i < count; ++i) {
    var at = (boxes >> 2) + i * 4;
    variants.push({x1: HEAP32[at], y1: HEAP32[at + 1], x2: HEAP32[at + 2], y2: HEAP32[at + 3]});
  }
  trenazher.program.wait(what, variants);
});
// clang-format on

namespace {

std::vector<int> corners(std::span<const trenazher::app::ScreenBox> boxes) {
  std::vector<int> out;
  for (const auto& box : boxes) out.insert(out.end(), {box.x1, box.y1, box.x2, box.y2});
  return out;
}

}  // namespace

namespace trenazher::app::web {

PageMirror::PageMirror(Machine& machine) : machine_(machine) {
  machine.setTraceObserver([this](const graphics::CallRecord& call) {
    text_.see(call.name, call.arguments);
    for (const int row : text_.takeChanged()) trenazher_page_text(row, text_.row(row).c_str());
  });
  machine.setMenuObserver([](std::span<const ScreenBox> items, int highlighted) {
    // A local vector is enough: the script copies the numbers out before the call returns.
    const std::vector<int> boxes = corners(items);
    trenazher_page_menu(boxes.data(), static_cast<int>(items.size()), highlighted);
  });
  machine.setWaitObserver([](WaitFor what, std::span<const ScreenBox> variants) {
    const std::vector<int> boxes = corners(variants);
    trenazher_page_wait(static_cast<int>(what), boxes.data(), static_cast<int>(variants.size()));
  });
}

// The trace observer holds `this` and uses text_, so it must be gone before the mirror is.
PageMirror::~PageMirror() {
  machine_.setTraceObserver(nullptr);
  machine_.setMenuObserver(nullptr);
  machine_.setWaitObserver(nullptr);
}

}  // namespace trenazher::app::web
