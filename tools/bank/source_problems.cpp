/*
 * Collects the problems of a source, keeping the first shown_ of them and merely counting the
 * rest, so a very bad source can't fill memory.
 */
#include "tools/bank/source_problems.h"

namespace trenazher::bank {

void SourceProblems::add(SourceError problem) {
  ++count_;
  if (kept_.size() < shown_) kept_.push_back(std::move(problem));
}

std::string SourceProblems::describe(std::string_view sourceName) const {
  const std::string prefix = sourceName.empty() ? "" : std::string(sourceName) + ": ";
  std::string text;
  for (const SourceError& problem : kept_) {
    if (!text.empty()) text += '\n';
    text += prefix + problem.describe();
  }
  // With 20 kept of 25 the last line says "and 5 more problems (25 in all)".
  if (count_ > kept_.size()) {
    text += '\n' + prefix + "and " + std::to_string(count_ - kept_.size()) + " more problems (" +
            std::to_string(count_) + " in all)";
  }
  return text;
}

}  // namespace trenazher::bank
