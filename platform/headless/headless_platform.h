#pragma once
// The platform without a window: a scripted keyboard, a virtual clock that moves only while the
// program waits, and a display that keeps the last frame it was shown.

#include <cstdint>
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

// A key script kept compactly, as a script of millions of keys (a long `type`) may be: two bytes
// a key, and a mark only where the time moves on or a shot is taken.
class KeyScript {
 public:
  // Times never decrease from one call to the next.
  void addKey(std::int64_t timeHundredths, KeyEvent key);
  void addShot(std::int64_t timeHundredths, std::string name);

  std::size_t keyCount() const { return keys_.size(); }
  // Every event in script order (for tests and tools that look at a script whole).
  std::vector<ScriptEvent> events() const;

  std::int64_t endHundredths = 0;  // script time after its last line
  int firstShotLine = 0;           // the line of the first `shot`; 0 when there is none

 private:
  friend class HeadlessPlatform;
  // Before key `keyIndex`: the time from here on, and a shot (its name's index + 1) or none (0).
  struct Mark {
    std::uint32_t keyIndex = 0;
    std::uint32_t shot = 0;
    std::int64_t timeHundredths = 0;
  };
  std::vector<KeyEvent> keys_;
  std::vector<Mark> marks_;
  std::vector<std::string> shotNames_;
  std::int64_t lastTime_ = 0;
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
  void notice(std::string_view text) override { notices_.emplace_back(text); }

  // The notices given, in order.
  const std::vector<std::string>& notices() const { return notices_; }
  // The frame as it was last presented, and how many times a frame was presented.
  const Frame& lastFrame() const { return frame_; }
  std::uint64_t presentCount() const { return presents_; }

 private:
  // The script's next event, passing over the marks that only move the time on.
  struct Next {
    bool any = false;
    bool shot = false;
    std::int64_t timeHundredths = 0;
  };
  Next next();
  bool keyWaiting();
  void takeDueShots();

  KeyScript script_;
  std::size_t nextKey_ = 0;
  std::size_t nextMark_ = 0;
  std::int64_t keyTime_ = 0;  // the time of the next key, from the marks passed
  std::int64_t end_ = 0;
  std::int64_t now_ = 0;
  std::int32_t startTimeOfDay_ = 0;
  CivilDate startDate_;
  bool endsWithScript_ = false;
  std::function<void(const std::string&)> shotHandler_;
  Frame frame_;
  std::uint64_t frameGeneration_ = ~std::uint64_t{0};
  std::uint64_t presents_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace trenazher::platform
