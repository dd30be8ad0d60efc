#pragma once
// What a question bank's source holds that the trainer would show or judge wrongly, found a
// record at a time: a line wider than the screen, and an RNQ that is blank or none of the
// question's variants.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/bank/sources/source_problems.h"
#include "tools/bank/sources/source_records.h"

namespace trenazher::bank {

// Whether the field is one of the lines of text the question screen shows.
bool isScreenLine(std::string_view name);

class QuestionRules {
 public:
  // The rules that the fields allow: the width of each screen line it names; the right variant
  // when it names RNQ and VAR31, which gives the number of variants.
  explicit QuestionRules(const std::vector<SourceColumn>& columns);

  // Checks a record whose values have their trailing blanks dropped.
  void check(const std::vector<SourceValue>& values, SourceProblems& problems) const;

 private:
  struct Line {
    std::size_t column;
    std::string_view name;
  };
  std::vector<Line> lines_;
  std::optional<std::size_t> rnq_;
  std::optional<std::size_t> var31_;
};

}  // namespace trenazher::bank
