#pragma once
// The platform in a real window (SDL2): the keyboard, the time of day from the system clock, and
// the emulated screen presented as a monitor shows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/platform.h"
#include "platform/stop.h"

namespace trenazher::platform::sdl {

struct WindowOptions {
  int scale = 0;             // window size in steps of 640 x 480; 0: the largest that fits
  bool monitorShape = true;  // false: square pixels, the emulated pixels as they are
};

// Once the user has closed the window, a wait, a poll or a refresh stops the run
// (StopReason::windowClosed).
class SdlPlatform final : public KeySource, public Clock, public Display {
 public:
  // Opens the window (shown with the first frame); the error's reason is SDL's message.
  static Result<std::unique_ptr<SdlPlatform>> open(const WindowOptions& options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  std::optional<KeyEvent> pollKey() override;
  bool waitForKey(std::int32_t timeoutHundredths) override;
  std::int32_t timeOfDayHundredths() override;
  LocalTime localTime() override;
  void present(const FrameSource& source) override;
  void drawn(const FrameSource& source) override;
  // In the window's title for a few seconds, after any message shown there.
  void notice(std::string_view text) override;

  // Called once, when the program first waits with its screen shown (start-up measurements).
  void setFirstWaitHandler(std::function<void()> handler);

 private:
  class Window;
  explicit SdlPlatform(std::unique_ptr<Window> window);

  std::unique_ptr<Window> window_;
};

}  // namespace trenazher::platform::sdl
