// The page's inflater (page_inflate.h): what the browser handed over, else wanted.
#include <algorithm>
#include <optional>
#include <utility>

#include "base/messages.h"
#include "tools/bank/sources/inflate.h"
#include "tools/bank/sources/page_inflate.h"

namespace trenazher::bank {
namespace {

struct Kept {
  std::string deflated;
  std::size_t limit = 0;
  PageInflation outcome = PageInflation::kDamaged;
  std::string inflated;
};

std::vector<Kept>& kept() {
  static std::vector<Kept> parts;
  return parts;
}

std::vector<WantedInflation>& wanted() {
  static std::vector<WantedInflation> parts;
  return parts;
}

}  // namespace

void keepInflated(std::string_view deflated, std::size_t limit, PageInflation outcome,
                  std::string_view inflated) {
  if (outcome == PageInflation::kInflated && inflated.size() > limit) {
    outcome = PageInflation::kTooLong;
  }
  if (outcome != PageInflation::kInflated) inflated = {};
  kept().push_back({std::string(deflated), limit, outcome, std::string(inflated)});
}

std::vector<WantedInflation> takeWantedInflations() {
  return std::exchange(wanted(), {});
}

void forgetInflated() {
  kept().clear();
  wanted().clear();
}

Result<std::string> inflateRaw(std::string_view deflated, std::size_t limit) {
  for (const Kept& part : kept()) {
    if (part.limit != limit || part.deflated != deflated) continue;
    switch (part.outcome) {
      case PageInflation::kInflated:
        return part.inflated;
      case PageInflation::kTooLong:
        return failure("", tr("inflates to more than {1} bytes", limit));
      case PageInflation::kDamaged:
        return failure("", tr("the compressed data is damaged"));
      case PageInflation::kEndsEarly:
        return failure("", tr("the compressed data ends early"));
    }
  }
  auto& asked = wanted();
  if (std::none_of(asked.begin(), asked.end(), [&](const WantedInflation& part) {
        return part.limit == limit && part.deflated == deflated;
      })) {
    asked.push_back({std::string(deflated), limit});
  }
  return failure("", tr("the browser has not inflated this part yet"));
}

}  // namespace trenazher::bank
