#pragma once
// A run stopped from outside the program: the user closed the window, a key script has no more
// keys for a wait, or the web page ended the run. A platform throws Stopped from a wait, a poll
// or a refresh; runUntilStopped is where it is caught.

#include <optional>

namespace trenazher::platform {

enum class StopReason { windowClosed, scriptEnded, pageStopped };

struct Stopped {
  StopReason reason = StopReason::windowClosed;
};

// Runs `work` to its end; the reason when a platform stopped it first.
template <typename Work>
std::optional<StopReason> runUntilStopped(Work&& work) {
  try {
    work();
  } catch (const Stopped& stopped) {
    return stopped.reason;
  }
  return std::nullopt;
}

}  // namespace trenazher::platform
