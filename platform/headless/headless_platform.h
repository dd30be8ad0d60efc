#pragma once
// The platform without a window: a scripted keyboard, a virtual clock that moves only while the
// program waits, and a display that keeps the last frame it was shown.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/platform.h"
#include "platform/stop.h"

namespace trenazher::platform {

// One timed line of a key script: a key to deliver, or a shot of the screen to take.
struct ScriptEvent {
  std::int64_t timeHundredths = 0;
  std::optional<KeyEvent> key;  // empty for a shot
  std::string shotName;
};

struct KeyScript {
  std::vector<ScriptEvent> events;  // in script order, times never decreasing
  std::int64_t endHundredths = 0;   // script time after its last line
  int firstShotLine = 0;            // the line of the first `shot`; 0 when there is none
};

// Script lines, separated by line ends or ';': `wait SECONDS`, `key NAME`, `type TEXT` (UTF-8),
// `shot NAME`, `# comment`, blank lines. An error's subject is the line ("line 2"), its reason
// what is wrong there.
Result<KeyScript> parseKeyScript(std::string_view text);
// The error of parseKeyScript is about a `key` line whose name is none (keyNameList says them).
bool isUnknownKeyName(const Error& error);

class HeadlessPlatform final : public KeySource, public Clock, public Display {
 public:
  // A wait of the program stops the run (Stopped, StopReason::scriptEnded) once the script has
  // nothing more to give it: with `endsWithScript`, the first wait after the script's last line;
  // without it, only a wait without a limit and with no key to come.
  explicit HeadlessPlatform(KeyScript script = {}, std::int32_t startTimeOfDay = 0,
                            bool endsWithScript = false);

  void setShotHandler(std::function<void(const std::string& name)> handler) {
    shotHandler_ = std::move(handler);
  }

  std::int64_t nowHundredths() const { return now_; }
  // The date of the start; the date goes on with the virtual clock across midnights.
  void setStartDate(CivilDate date) { startDate_ = date; }

  std::optional<KeyEvent> pollKey() override;
  bool waitForKey(std::int32_t timeoutHundredths) override;
  std::int32_t timeOfDayHundredths() override;
  LocalTime localTime() override;
  void present(const FrameSource& source) override;

  // The frame as it was last presented, and how many times a frame was presented.
  const Frame& lastFrame() const { return frame_; }
  std::uint64_t presentCount() const { return presents_; }

 private:
  bool keyWaiting() const;
  void takeDueShots();

  std::deque<ScriptEvent> events_;
  std::int64_t end_ = 0;
  std::int64_t now_ = 0;
  std::int32_t startTimeOfDay_ = 0;
  CivilDate startDate_;
  bool endsWithScript_ = false;
  std::function<void(const std::string&)> shotHandler_;
  Frame frame_;
  std::uint64_t frameGeneration_ = ~std::uint64_t{0};
  std::uint64_t presents_ = 0;
};

}  // namespace trenazher::platform
