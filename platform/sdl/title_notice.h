#pragma once
// A message in the window's title for a few seconds, then the plain title again. The window
// asks it how long a key wait may sleep, so the title changes back on time without a timer
// and without waking the wait more than once for it.

#include <cstdint>
#include <optional>
#include <string>

namespace trenazher::platform::sdl {

class TitleNotice {
 public:
  static constexpr std::uint64_t kShownMs = 5000;

  explicit TitleNotice(std::string plain) : plain_(std::move(plain)) {}

  // The title that shows `message`, from `nowMs` for kShownMs.
  std::string show(const std::string& message, std::uint64_t nowMs);
  // The plain title, once, when the message's time is up at `nowMs`.
  std::optional<std::string> expired(std::uint64_t nowMs);
  // How long a wait that was to last `waitMs` (negative: no limit) may sleep at `nowMs`.
  int waitMs(int waitMs, std::uint64_t nowMs) const;

 private:
  std::string plain_;
  std::optional<std::uint64_t> untilMs_;  // while a message is shown
};

}  // namespace trenazher::platform::sdl
