#pragma once
// The journal as a CSV file that several trainers may append to at once (students sharing a
// folder): each row goes out with one write on a descriptor opened for appending, so rows never
// interleave, and a new journal appears with its header already in it (platform::appendToFile).

#include <filesystem>
#include <string>
#include <string_view>

#include "app/journal.h"

namespace trenazher::app {

class FileJournal final : public JournalWriter {
 public:
  explicit FileJournal(std::filesystem::path path) : path_(std::move(path)) {}

  Status append(std::string_view header, std::string_view row) override;

 private:
  std::filesystem::path path_;
};

}  // namespace trenazher::app
