#pragma once
// The journal in a web page: the page (page.js) keeps its text in the browser's storage and
// downloads it as the same CSV file that the desktop trainer writes.

#include <string_view>

#include "app/journal.h"

namespace trenazher::app::web {

class BrowserJournal final : public JournalWriter {
 public:
  // Fails when the browser does not keep the row (its storage full or closed to the page).
  Status append(std::string_view header, std::string_view row) override;
};

}  // namespace trenazher::app::web
