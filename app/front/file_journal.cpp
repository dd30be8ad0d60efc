/*
 * Passes the header and row to the platform's append and returns its status unchanged.
 */
#include "app/front/file_journal.h"

#include "platform/file/file_writes.h"

namespace trenazher::app {

Status FileJournal::append(std::string_view header, std::string_view row) {
  return platform::appendToFile(path_, header, row);
}

}  // namespace trenazher::app
