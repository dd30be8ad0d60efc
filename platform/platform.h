#pragma once
// The three small interfaces through which the program meets the outside world: the keyboard,
// the clock and the display. The core never reads real time or real keys; it asks these.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trenazher::platform {

// What a PC keyboard delivers for one key press: the character code (0 when the key produces
// none) and the key's scan code.
struct KeyEvent {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr std::int32_t kHundredthsPerDay = 8'640'000;

// A day of the calendar: year, month 1 to 12, day 1 to 31.
struct CivilDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The local date and the time of day, read together so that they agree across midnight.
struct LocalTime {
  std::optional<CivilDate> date;  // empty on a clock that knows no date
  std::int32_t timeOfDayHundredths = 0;
};

// A rendered screen: 0x00RRGGBB pixels, row by row.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Whatever can render the emulated screen; `generation` changes whenever the screen may have.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual std::uint64_t generation() const = 0;
  virtual void render(Frame& frame) const = 0;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Takes the next waiting key, if any; never blocks.
  virtual std::optional<KeyEvent> pollKey() = 0;
  // Blocks until a key is waiting or `timeoutHundredths` have passed (negative: no limit).
  // Returns whether a key is waiting. This is the only place where the program waits.
  virtual bool waitForKey(std::int32_t timeoutHundredths) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Time of day in hundredths of a second, 0 to kHundredthsPerDay - 1.
  virtual std::int32_t timeOfDayHundredths() = 0;
  // The date with the time of day; a clock that keeps only the time of day gives no date.
  virtual LocalTime localTime() { return {std::nullopt, timeOfDayHundredths()}; }
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the current screen; called when the program starts to wait.
  virtual void present(const FrameSource& source) = 0;
  // Called after every drawing call; a window may refresh here at its own pace.
  virtual void drawn(const FrameSource& source) { (void)source; }
  // A short message beside the screen, for whoever watches it: a window shows it in its title
  // for a few seconds. The caller has said it on standard error already.
  virtual void notice(std::string_view text) { (void)text; }
};

// The three interfaces of one platform, often one object.
struct Devices {
  KeySource& keys;
  Clock& clock;
  Display& display;
};

// The platform as the program sees it: keys, time, and its screen presented whenever it waits.
class Console {
 public:
  Console(Devices devices, const FrameSource& screen) : devices_(devices), screen_(screen) {}

  std::optional<KeyEvent> pollKey() { return devices_.keys.pollKey(); }
  bool waitForKey(std::int32_t timeoutHundredths) {
    devices_.display.present(screen_);
    return devices_.keys.waitForKey(timeoutHundredths);
  }
  std::int32_t timeOfDayHundredths() { return devices_.clock.timeOfDayHundredths(); }
  LocalTime localTime() { return devices_.clock.localTime(); }
  void drawn() { devices_.display.drawn(screen_); }
  void notice(std::string_view text) { devices_.display.notice(text); }

 private:
  Devices devices_;
  const FrameSource& screen_;
};

// Hundredths from `start` to `now` on the time-of-day clock, counting across midnight.
constexpr std::int32_t elapsedHundredths(std::int32_t start, std::int32_t now) {
  std::int32_t elapsed = now - start;
  return elapsed < 0 ? elapsed + kHundredthsPerDay : elapsed;
}

}  // namespace trenazher::platform
