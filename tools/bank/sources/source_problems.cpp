#include "tools/bank/sources/source_problems.h"

#include "base/messages.h"

namespace trenazher::bank {

void SourceProblems::add(SourceError problem) {
  ++count_;
  if (kept_.size() < shown_) kept_.push_back({std::move(problem), record_});
}

std::string SourceProblems::describe(std::string_view sourceName, const PlaceNames& places) const {
  const std::string prefix = sourceName.empty() ? "" : std::string(sourceName) + ": ";
  std::string text;
  for (const auto& [problem, record] : kept_) {
    if (!text.empty()) text += '\n';
    text += prefix + (places ? places(problem.at, record) : describePosition(problem.at, record)) +
            ": " + problem.reason;
  }
  if (count_ > kept_.size()) {
    text += '\n' + prefix +
            trn("and {1} more problem ({2} in all)", "and {1} more problems ({2} in all)",
                count_ - kept_.size(), count_ - kept_.size(), count_);
  }
  return text;
}

}  // namespace trenazher::bank
