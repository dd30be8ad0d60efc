/*
 * Reports what in a record the trainer would show or judge wrongly. The constructor turns field
 * names into column indexes once, so check reads a record by index alone and needs its values in
 * the order of those columns. Findings go to SourceProblems with the value's own position and do
 * not stop the reading; the width rule runs first and does not depend on RNQ or VAR31.
 */
#include "tools/bank/sources/source_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/blanks.h"
#include "base/messages.h"
#include "question_table/dbf_values.h"
#include "question_table/session_layout.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kScreenColumns = question_table::layout::kColumns;

}  // namespace

bool isScreenLine(std::string_view name) {
  return std::any_of(
      question_table::kScreenLineFields.begin(), question_table::kScreenLineFields.end(),
      [&](std::string_view line) { return question_table::sameFieldName(line, name); });
}

QuestionRules::QuestionRules(const std::vector<SourceColumn>& columns) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string& name = columns[c].name;
    for (std::string_view line : question_table::kScreenLineFields) {
      if (question_table::sameFieldName(line, name)) lines_.push_back({c, line});
    }
    if (question_table::sameFieldName(name, "RNQ")) rnq_ = c;
    if (question_table::sameFieldName(name, "VAR31")) var31_ = c;
  }
}

void QuestionRules::check(const std::vector<SourceValue>& values, SourceProblems& problems) const {
  for (const Line& line : lines_) {
    const SourceValue& value = values[line.column];
    // A text longer than any character field is told by the table's own checks.
    const std::size_t size = value.text.size();
    if (size <= kScreenColumns || size > std::size_t{kMaxCharacterFieldLength}) continue;
    problems.add({value.at, tr("{1}: {2} characters, wider than the {3}-column screen: shorten "
                               "it, or carry the rest on to the next line's field",
                               line.name, value.text.size(), kScreenColumns)});
  }
  // Without both columns either the answer or the number of variants is unknown, so RNQ goes
  // unchecked.
  if (!rnq_ || !var31_) return;
  // A blank VAR31 means the question has no third variant: an RNQ of 3 is then reported, while
  // with text in VAR31 it passes.
  const int variants = question_table::isBlank(values[*var31_].text) ? 2 : 3;
  const std::string range = tr("1 to {1}", variants);
  const SourceValue& rnq = values[*rnq_];
  const std::string_view text = base::dropBlanks(rnq.text);
  if (text.empty()) {
    problems.add({rnq.at, tr("RNQ is blank: give the number of the right variant ({1})", range)});
    return;
  }
  const auto number = question_table::readDbfNumber(text);
  if (!number) return;  // the table's own check names a value that is no number
  // The floor comparison catches fractions inside the range: 1.5 lies between 1 and 2, but its
  // floor is 1.
  if (*number < 1 || *number > variants || std::floor(*number) != *number) {
    problems.add({rnq.at, tr("RNQ: {1}, but the question has {2} variants: give {3}", excerpt(text),
                             variants, range)});
  }
}

}  // namespace trenazher::bank
