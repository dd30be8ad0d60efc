#include "app/web/browser_journal.h"

#include <emscripten.h>

// The page's side: 0 when the row is kept, the stored text begun with `header` when empty. The
// bytes go over as they are, the header's byte order mark too.
// clang-format off
EM_JS(int, trenazher_page_journal_append,
      (const char* header, int headerSize, const char* row, int rowSize), {
  var decoder = new TextDecoder('utf-8', {ignoreBOM: true});
  var text = function(at, size) { return decoder.decode(HEAPU8.slice(at, at + size)); };
  return trenazher.program.journalAppend(text(header, headerSize), text(row, rowSize)) ? 0 : 1;
});
// clang-format on

namespace trenazher::app::web {

Status BrowserJournal::append(std::string_view header, std::string_view row) {
  if (trenazher_page_journal_append(header.data(), static_cast<int>(header.size()), row.data(),
                                    static_cast<int>(row.size())) != 0) {
    return failure("the page's journal", "the browser's storage did not keep it (full or closed)");
  }
  return {};
}

}  // namespace trenazher::app::web
