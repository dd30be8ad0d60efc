/*
 * Decides which title the window shows and until when; the caller supplies the time and sets the
 * title. untilMs_ is set exactly while a message is shown, and messages start through show.
 */
#include "platform/sdl/title_notice.h"

#include <algorithm>

namespace trenazher::platform::sdl {

std::string TitleNotice::show(const std::string& message, std::uint64_t nowMs) {
  untilMs_ = nowMs + kShownMs;
  return plain_ + ": " + message;
}

std::optional<std::string> TitleNotice::queue(const std::string& message, std::uint64_t nowMs) {
  if (untilMs_) {
    waiting_.push_back(message);
    return std::nullopt;
  }
  return show(message, nowMs);
}

std::optional<std::string> TitleNotice::expired(std::uint64_t nowMs) {
  if (!untilMs_ || nowMs < *untilMs_) return std::nullopt;
  untilMs_.reset();
  if (waiting_.empty()) return plain_;
  // The next message's time counts from nowMs, so a late call does not shorten it.
  std::string next = show(waiting_.front(), nowMs);
  waiting_.pop_front();
  return next;
}

int TitleNotice::waitMs(int waitMs, std::uint64_t nowMs) const {
  if (!untilMs_) return waitMs;
  const auto left = static_cast<int>(*untilMs_ > nowMs ? *untilMs_ - nowMs : 0);
  return waitMs < 0 ? left : std::min(waitMs, left);
}

}  // namespace trenazher::platform::sdl
