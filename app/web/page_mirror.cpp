#include "app/web/page_mirror.h"

#include <emscripten.h>

#include <vector>

// The page's side (page.js keeps `Module.trenazherPage`).
// clang-format off
EM_JS(void, trenazher_page_text, (int row, const char* text), {
  Module.trenazherPage.text(row, UTF8ToString(text));
});
// `boxes` holds four ints for each item: x1, y1, x2, y2 in screen pixels.
EM_JS(void, trenazher_page_menu, (const int* boxes, int count, int highlighted), {
  var items = [];
  for (var i = 0; i < count; ++i) {
    var at = (boxes >> 2) + i * 4;
    items.push({x1: HEAP32[at], y1: HEAP32[at + 1], x2: HEAP32[at + 2], y2: HEAP32[at + 3]});
  }
  Module.trenazherPage.menu(items, highlighted);
});
// clang-format on

namespace trenazher::app::web {

PageMirror::PageMirror(Machine& machine) : machine_(machine) {
  machine.setTraceObserver([this](const graphics::CallRecord& call) {
    text_.see(call.name, call.arguments);
    for (const int row : text_.takeChanged()) trenazher_page_text(row, text_.row(row).c_str());
  });
  machine.setMenuObserver([](std::span<const ScreenBox> items, int highlighted) {
    std::vector<int> boxes;
    for (const ScreenBox& box : items) boxes.insert(boxes.end(), {box.x1, box.y1, box.x2, box.y2});
    trenazher_page_menu(boxes.data(), static_cast<int>(items.size()), highlighted);
  });
}

PageMirror::~PageMirror() {
  machine_.setTraceObserver(nullptr);
  machine_.setMenuObserver(nullptr);
}

}  // namespace trenazher::app::web
