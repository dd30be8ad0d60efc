#pragma once
// Messages in the window's title for a few seconds each, then the plain title again. The window
// asks it how long a key wait may sleep, so the title changes on time without a timer and
// without waking the wait more than once for each message.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace trenazher::platform::sdl {

class TitleNotice {
 public:
  static constexpr std::uint64_t kShownMs = 5000;

  explicit TitleNotice(std::string plain) : plain_(std::move(plain)) {}

  // The title that shows `message` at once, from `nowMs` for kShownMs, in place of the message
  // shown: the answer to a key just pressed.
  std::string show(const std::string& message, std::uint64_t nowMs);
  // A message shown after those before it: its title when it is shown at once, from `nowMs`.
  std::optional<std::string> queue(const std::string& message, std::uint64_t nowMs);
  // When the message's time is up at `nowMs`: the next message's title, else the plain title,
  // once.
  std::optional<std::string> expired(std::uint64_t nowMs);
  // How long a wait that was to last `waitMs` (negative: no limit) may sleep at `nowMs`.
  int waitMs(int waitMs, std::uint64_t nowMs) const;

 private:
  std::string plain_;
  std::optional<std::uint64_t> untilMs_;  // while a message is shown
  std::deque<std::string> waiting_;       // the messages to show after it
};

}  // namespace trenazher::platform::sdl
