/*
 * Turns a text script into timed keys and screen shots, and plays them to a program as its
 * keyboard, clock and display. parseKeyScript reads the text piece by piece into a KeyScript,
 * where marks lying between the keys carry the times and the shots. HeadlessPlatform walks that
 * list with two cursors, one over the keys and one over the marks, which next() keeps in step.
 * Only waitForKey moves the clock and takes shots; pollKey just hands out a key already due, so a
 * program that polls without waiting sees time stand still.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "platform/headless/time_of_day.h"
#include "platform/pc_keys.h"

namespace trenazher::platform {
namespace {

// Carriage returns count as blanks, so a script with CRLF line ends reads the same.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::optional<std::int64_t> parseSeconds(std::string_view text) {
  const auto parsed = parseDecimal(text);
  const double seconds = parsed ? *parsed : -1;
  // The upper bound also keeps the rounding below within 64 bits: 1e9 seconds are 1e11 hundredths.
  if (!parsed || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) {
    return std::nullopt;
  }
  return std::llround(seconds * 100.0);
}

}  // namespace

bool isUnknownKeyName(const Error& error) {
  // The message is built with an empty name and loses its last two bytes, the pair of quotes,
  // which leaves "key: unknown key name " to compare. This needs the message language to be the
  // one the error was made in.
  const std::string message = tr("key: unknown key name '{1}'", "");
  return error.reason.starts_with(message.substr(0, message.size() - 2));
}

Result<KeyScript> parseKeyScript(std::string_view text) {
  KeyScript script;
  std::int64_t time = 0;
  int lineNumber = 1;
  std::size_t pos = 0;
  // A text editor may begin the file with a UTF-8 byte order mark: it is no command.
  if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
  while (pos <= text.size()) {
    // A ';' ends a command anywhere, even inside a comment or the text of `type`.
    std::size_t stop = text.find_first_of("\n;", pos);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = trim(text.substr(pos, stop - pos));
    const int thisLine = lineNumber;
    // Only a line end counts, so commands parted by ';' report the same line.
    if (stop < text.size() && text[stop] == '\n') ++lineNumber;
    pos = stop + 1;
    if (line.empty() || line.front() == '#') continue;
    std::size_t space = line.find_first_of(" \t");
    std::string_view command = line.substr(0, space);
    std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : trim(line.substr(space + 1));
    auto fail = [&](std::string message) {
      return failure(tr("line {1}", thisLine), std::move(message));
    };
    if (command == "wait") {
      auto hundredths = parseSeconds(argument);
      if (!hundredths)
        return fail(tr("wait: expected a number of seconds, got '{1}'", base::excerpt(argument)));
      time += *hundredths;
    } else if (command == "key") {
      auto key = keyEventFromName(argument);
      if (!key) return fail(tr("key: unknown key name '{1}'", base::excerpt(argument)));
      script.addKey(time, *key);
    } else if (command == "type") {
      // `type` keeps inner blanks; only the separator after the command is dropped.
      std::string_view raw =
          space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
      auto converted = base::utf8ToCp866(raw);
      if (!converted) return fail(tr("type: a character has no CP866 form"));
      for (char c : *converted) {
        auto code = static_cast<std::uint8_t>(c);
        script.addKey(time, KeyEvent{code, scanCodeOfAscii(code)});
      }
    } else if (command == "shot") {
      // The name becomes a file name: no folders, and no control bytes (a NUL would cut it).
      const bool control = std::any_of(argument.begin(), argument.end(), [](char c) {
        // Unsigned, since a UTF-8 byte such as 0xD0 is -48 as a signed char and would pass for a
        // control byte.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
      if (argument.empty() || argument == "." || control ||
          argument.find('/') != std::string_view::npos ||
          argument.find("..") != std::string_view::npos) {
        return fail(tr("shot: expected a plain file name"));
      }
      script.addShot(time, std::string(argument));
      if (script.firstShotLine == 0) script.firstShotLine = thisLine;
    } else {
      return fail(tr("unknown command '{1}'", base::excerpt(command)));
    }
    if (stop == text.size()) break;
  }
  // A closing `wait` counts too: one key followed by `wait 2` ends at 200, though its last event
  // is at 0.
  script.endHundredths = time;
  return script;
}

void KeyScript::addKey(std::int64_t timeHundredths, KeyEvent key) {
  // Keys at 0, 0 and 150 store a single mark, {2, 0, 150}; the first two need none, as time starts
  // at 0.
  if (timeHundredths != lastTime_) {
    marks_.push_back({static_cast<std::uint32_t>(keys_.size()), 0, timeHundredths});
    lastTime_ = timeHundredths;
  }
  keys_.push_back(key);
}

void KeyScript::addShot(std::int64_t timeHundredths, std::string name) {
  shotNames_.push_back(std::move(name));
  // The name is already stored, so the size is its index + 1. The mark stands before the next key,
  // and a key added at the same time needs no mark of its own.
  marks_.push_back({static_cast<std::uint32_t>(keys_.size()),
                    static_cast<std::uint32_t>(shotNames_.size()), timeHundredths});
  lastTime_ = timeHundredths;
}

std::vector<ScriptEvent> KeyScript::events() const {
  std::vector<ScriptEvent> events;
  std::int64_t time = 0;
  std::size_t mark = 0;
  // Runs one step past the last key to reach the shots taken after it.
  for (std::size_t key = 0; key <= keys_.size(); ++key) {
    for (; mark < marks_.size() && marks_[mark].keyIndex == key; ++mark) {
      time = marks_[mark].timeHundredths;
      if (marks_[mark].shot != 0)
        events.push_back({time, std::nullopt, shotNames_[marks_[mark].shot - 1]});
    }
    if (key < keys_.size()) events.push_back({time, keys_[key], {}});
  }
  return events;
}

// end_ reads the member, not the moved-from parameter, so script_ must stay declared ahead of
// end_.
HeadlessPlatform::HeadlessPlatform(KeyScript script, std::int32_t startTimeOfDay,
                                   bool endsWithScript)
    : script_(std::move(script)),
      end_(script_.endHundredths),
      startTimeOfDay_(startTimeOfDay),
      endsWithScript_(endsWithScript) {}

// Passes the time marks up to the next key but stops at a shot without consuming it, so asking
// again gives the same answer.
HeadlessPlatform::Next HeadlessPlatform::next() {
  const auto& marks = script_.marks_;
  for (; nextMark_ < marks.size() && marks[nextMark_].keyIndex <= nextKey_; ++nextMark_) {
    if (marks[nextMark_].shot != 0) return {true, true, marks[nextMark_].timeHundredths};
    keyTime_ = marks[nextMark_].timeHundredths;
  }
  if (nextKey_ < script_.keys_.size()) return {true, false, keyTime_};
  return {};
}

// A shot that comes first holds back the keys behind it, even due ones, until a wait takes it.
bool HeadlessPlatform::keyWaiting() {
  const Next coming = next();
  return coming.any && !coming.shot && coming.timeHundredths <= now_;
}

void HeadlessPlatform::takeDueShots() {
  for (Next coming = next(); coming.shot && coming.timeHundredths <= now_; coming = next()) {
    // The cursor moves on before the handler runs, and the shot is used up even when no handler is
    // set.
    const KeyScript::Mark& mark = script_.marks_[nextMark_++];
    keyTime_ = mark.timeHundredths;
    std::string name = std::move(script_.shotNames_[mark.shot - 1]);
    if (shotHandler_) shotHandler_(name);
  }
}

std::optional<KeyEvent> HeadlessPlatform::pollKey() {
  if (!keyWaiting()) return std::nullopt;
  return script_.keys_[nextKey_++];
}

// The clock jumps to whichever comes first, the deadline or the next event. With a key at 150, a
// wait of 100 from 0 returns false at 100; a second one has its deadline at 200 and returns true
// at 150.
bool HeadlessPlatform::waitForKey(std::int32_t timeoutHundredths) {
  constexpr auto kNever = std::numeric_limits<std::int64_t>::max();
  const std::int64_t deadline = timeoutHundredths < 0 ? kNever : now_ + timeoutHundredths;
  for (;;) {
    // Before the deadline test, so that a shot due exactly at the deadline is still taken.
    takeDueShots();
    if (keyWaiting()) return true;
    if (now_ >= deadline) return false;
    std::int64_t target = deadline;
    if (const Next coming = next(); coming.any) {
      target = std::min(target, coming.timeHundredths);
    } else if (endsWithScript_) {
      // A wait that runs out just at the script's end has already returned false above; the next
      // one with time to spend stops here.
      if (now_ >= end_) throw Stopped{StopReason::scriptEnded};
      target = std::min(target, end_);
    } else if (deadline == kNever) {
      throw Stopped{StopReason::scriptEnded};
    }
    now_ = std::max(now_, target);
  }
}

std::int32_t HeadlessPlatform::timeOfDayHundredths() {
  // Starting at 23:59:59 (8639900), 250 hundredths later gives 8640150, which wraps to 150.
  return static_cast<std::int32_t>((startTimeOfDay_ + now_) % kHundredthsPerDay);
}

LocalTime HeadlessPlatform::localTime() {
  const std::int64_t sinceMidnight = startTimeOfDay_ + now_;
  const std::chrono::year_month_day start{
      std::chrono::year{startDate_.year},
      std::chrono::month{static_cast<unsigned>(startDate_.month)},
      std::chrono::day{static_cast<unsigned>(startDate_.day)}};
  // Adding whole days to a day count carries over month and year ends: one midnight after 31
  // December is 1 January.
  const std::chrono::year_month_day today{std::chrono::sys_days{start} +
                                          std::chrono::days{sinceMidnight / kHundredthsPerDay}};
  return {CivilDate{static_cast<int>(today.year()), static_cast<int>(unsigned{today.month()}),
                    static_cast<int>(unsigned{today.day()})},
          timeOfDayHundredths()};
}

void HeadlessPlatform::present(const FrameSource& source) {
  ++presents_;
  // A source must change its generation whenever its picture changes, or the old frame stays.
  if (source.generation() == frameGeneration_) return;
  frameGeneration_ = source.generation();
  source.render(frame_);
}

}  // namespace trenazher::platform
