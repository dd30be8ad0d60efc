#pragma once
// Every problem of a source, told at once: the first few kept with their places, the rest only
// counted, so that memory stays the same whatever their number.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

inline constexpr std::size_t kShownProblems = 20;

class SourceProblems {
 public:
  explicit SourceProblems(std::size_t shown = kShownProblems) : shown_(shown) {}

  // The problems added from now on are those of record `record` (from 1) of the table made of
  // the source; 0 for none (the header, the fields).
  void beginRecord(std::size_t record) { record_ = record; }
  void add(SourceError problem);
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }

  // How a place in a record (0 for none) is told in place of "line 3, column 7" (a
  // spreadsheet's cell).
  using PlaceNames = std::function<std::string(SourcePosition, std::size_t record)>;

  // One line a problem, "FILE: line 3 (record 2), column 7: ...", in the order they were found
  // (a problem of no record without its record), then
  // "FILE: and 980 more problems (1000 in all)" when some are not shown; no "FILE: " without a
  // name. Each place as `places` tells it, given them.
  std::string describe(std::string_view sourceName, const PlaceNames& places = {}) const;

 private:
  std::size_t shown_;
  struct Kept {
    SourceError problem;
    std::size_t record = 0;
  };
  std::vector<Kept> kept_;
  std::size_t count_ = 0;
  std::size_t record_ = 0;
};

}  // namespace trenazher::bank
