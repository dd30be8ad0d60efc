/*
 * Runs the trainer inside this process on scripted keys and virtual time, and checks how each run
 * ends. runTrainerOnce builds a machine around the headless platform and a key source that reports
 * waits; the watch gets the calls through the trace observer, so both are attached before the
 * program starts. runTrainerUntilKeysEnd repeats such runs, each on the keys the last one left.
 * monkeyKeys supplies random keys and pauses for them.
 */
#include "hardening/trainer_drive.h"

#include <array>
#include <random>
#include <variant>

#include "app/machine.h"
#include "app/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc_keys.h"
#include "question_table/question_table.h"

namespace trenazher::hardening {
namespace {

// The headless keyboard, telling the watch of every wait and counting the keys taken. While
// the program waits, no file of its own is open but the question table.
class WatchedKeys final : public platform::KeySource {
 public:
  // `descriptors` is the count from before the machine is made, and one more is allowed for the
  // table: with 6 at the start, a wait with 8 open throws and reports 1.
  WatchedKeys(platform::HeadlessPlatform& headless, TrainerWatch& watch, int descriptors)
      : headless_(headless), watch_(watch), mostDescriptors_(descriptors + 1) {}

  std::optional<platform::KeyEvent> pollKey() override {
    auto key = headless_.pollKey();
    // Counts only keys really handed over, so that the next run can start at the first key not
    // taken.
    if (key) ++taken;
    return key;
  }
  bool waitForKey(std::int32_t timeoutHundredths) override {
    watch_.onWait();
    if (const int open = openDescriptors(); open > mostDescriptors_) {
      throw InvariantBroken(std::to_string(open - mostDescriptors_) +
                            " files open besides the question table while the program waits");
    }
    return headless_.waitForKey(timeoutHundredths);
  }

  std::size_t taken = 0;

 private:
  platform::HeadlessPlatform& headless_;
  TrainerWatch& watch_;
  int mostDescriptors_;
};

struct NoDisplay final : platform::Display {
  void present(const platform::FrameSource&) override {}
};

// Turns pauses into absolute times: pauses of 0, 50 and 100 put the keys at 0, 50 and 150. A
// negative pause counts as none, so time never runs backwards. The script ends at the moment of
// its last key.
platform::KeyScript scriptOf(std::span<const TimedKey> keys) {
  platform::KeyScript script;
  std::int64_t time = 0;
  for (const TimedKey& k : keys) {
    time += std::max(k.afterHundredths, 0);
    script.addKey(time, k.key);
  }
  script.endHundredths = time;
  return script;
}

// The name must be one that keyEventFromName knows, as the result is used without a test.
platform::KeyEvent named(std::string_view name) {
  return *platform::keyEventFromName(name);
}

}  // namespace

// Reads the process's own list under Linux's /proc. The descriptor that the iterator itself holds
// is counted too; it is in each count alike, so the numbers serve for comparing with each other.
int openDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

std::vector<std::string> questionLines(const std::filesystem::path& bank) {
  auto opened = question_table::QuestionTable::open(bank / "QWEST.DBF");
  if (!opened || !question_table::checkSessionLayout(*opened)) return {};
  question_table::QuestionTable* table = &*opened;
  // Filled in table order, so record n is at index n - 1, where the watch looks it up.
  std::vector<std::string> lines;
  for (table->goFirst(); !table->atEnd(); table->skip(1)) {
    lines.push_back(table->fieldText("QWEST1"));
  }
  return lines;
}

RunOutcome runTrainerOnce(const std::filesystem::path& bank, std::span<const TimedKey> keys,
                          TrainerWatch& watch, const DriveOptions& options) {
  const int descriptorsBefore = openDescriptors();
  RunOutcome outcome;
  {
    // The block destroys the machine and the platform before descriptors are counted again;
    // otherwise files they still held would look like leaks.
    platform::HeadlessPlatform headless(scriptOf(keys), options.startTimeOfDay, true);
    WatchedKeys watchedKeys(headless, watch, descriptorsBefore);
    NoDisplay noDisplay;
    platform::Display& display =
        options.present ? static_cast<platform::Display&>(headless) : noDisplay;
    app::Machine machine({watchedKeys, headless, display}, options.adapter, bank);
    machine.setTraceObserver([&watch](const graphics::CallRecord& call) { watch.onCall(call); });
    // The same watch may have followed another run: this puts it back on record 1 but keeps its
    // counts.
    watch.restart();
    const auto stopped =
        platform::runUntilStopped([&] { outcome.status = app::runProgram(machine); });
    outcome.scriptEnded = stopped.has_value();
    // Only a program that ended by itself must be back in mode 3; one stopped for want of keys may
    // be on any screen.
    if (!stopped && machine.adapter().mode() != 3) {
      throw InvariantBroken("the program ended in video mode " +
                            std::to_string(machine.adapter().mode()) + ", not on the text screen");
    }
    outcome.keysTaken = watchedKeys.taken;
    outcome.virtualHundredths = headless.nowHundredths();
  }
  const int descriptorsAfter = openDescriptors();
  if (descriptorsAfter != descriptorsBefore) {
    throw InvariantBroken("the run left " + std::to_string(descriptorsAfter - descriptorsBefore) +
                          " files open");
  }
  return outcome;
}

MonkeyOutcome runTrainerUntilKeysEnd(const std::filesystem::path& bank,
                                     std::span<const TimedKey> keys, const DriveOptions& options) {
  const std::vector<std::string> lines = questionLines(bank);
  MonkeyOutcome total;
  // A run gets the keys a window at a time, so that a million keys are not copied for each of
  // thousands of runs; a run that uses up its window is made again with a wider one.
  constexpr std::size_t kWindow = 4096;
  std::size_t window = kWindow;
  while (!keys.empty()) {
    const std::size_t given = std::min(window, keys.size());
    TrainerWatch watch(lines, options.callsBetweenWaits);
    const RunOutcome run = runTrainerOnce(bank, keys.first(given), watch, options);
    // The script may have ended only because the window did, so this run is dropped uncounted and
    // made again from the same key with a new watch: 8192 keys, then 16384, until the program ends
    // by itself or all remaining keys are given.
    if (run.scriptEnded && given < keys.size()) {
      window *= 2;
      continue;
    }
    // Closes a session still open, so that it is in the counts added next.
    watch.restart();
    total.counts += watch.counts();
    ++total.runs;
    total.virtualHundredths += run.virtualHundredths;
    if (run.scriptEnded) break;
    // With no key taken the span would not shrink, and this loop would run forever.
    if (run.keysTaken == 0) throw InvariantBroken("the program ended without taking a key");
    keys = keys.subspan(std::min(run.keysTaken, keys.size()));
    window = kWindow;
  }
  return total;
}

std::vector<TimedKey> monkeyKeys(std::uint64_t seed, std::size_t count) {
  struct Weighted {
    int weight;
    const char* name;
  };
  static constexpr std::array kKeys = {
      Weighted{10, "1"},    Weighted{10, "2"},    Weighted{8, "3"},         Weighted{14, "Enter"},
      Weighted{6, "Space"}, Weighted{3, "Esc"},   Weighted{6, "Up"},        Weighted{6, "Down"},
      Weighted{2, "Left"},  Weighted{2, "Right"}, Weighted{1, "Home"},      Weighted{1, "End"},
      Weighted{1, "Ins"},   Weighted{1, "Del"},   Weighted{2, "Backspace"}, Weighted{1, "."},
      Weighted{1, "-"},     Weighted{2, "0"},     Weighted{1, "9"},         Weighted{1, "PgUp"},
      Weighted{1, "PgDn"},  Weighted{1, "y"},     Weighted{1, "N"},         Weighted{1, "F1"},
  };
  constexpr int kRawWeight = 4;  // any character code and scan code
  int totalWeight = kRawWeight;
  for (const Weighted& k : kKeys) totalWeight += k.weight;

  std::mt19937_64 random(seed);
  // A plain remainder of mt19937_64, whose sequence the standard fixes, gives the same keys for a
  // seed with any library; the standard distributions do not promise that. The slight bias of the
  // remainder does not matter for such small n.
  auto below = [&random](std::uint64_t n) { return random() % n; };
  std::vector<TimedKey> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    TimedKey timed;
    int pick = static_cast<int>(below(static_cast<std::uint64_t>(totalWeight)));
    if (pick < kRawWeight) {
      timed.key.character = below(2) == 0 ? 0 : static_cast<std::uint8_t>(below(256));
      timed.key.scanCode = static_cast<std::uint8_t>(below(256));
    } else {
      // Takes off weights until the rest falls inside one: a pick of 15 becomes 11, the 10 of "1"
      // leaves 1, and that is below the weight of "2".
      pick -= kRawWeight;
      for (const Weighted& k : kKeys) {
        if (pick < k.weight) {
          timed.key = named(k.name);
          break;
        }
        pick -= k.weight;
      }
    }
    // Of 100 pauses about 30 are none, 45 last up to a second, 18 from one to four seconds, 6 from
    // four to twelve, and 1 from one to five minutes.
    const auto spell = below(100);
    if (spell < 30) {
      timed.afterHundredths = 0;
    } else if (spell < 75) {
      timed.afterHundredths = static_cast<std::int32_t>(1 + below(100));
    } else if (spell < 93) {
      timed.afterHundredths = static_cast<std::int32_t>(100 + below(300));
    } else if (spell < 99) {
      timed.afterHundredths = static_cast<std::int32_t>(400 + below(800));
    } else {
      timed.afterHundredths = static_cast<std::int32_t>(6000 + below(24000));
    }
    keys.push_back(timed);
  }
  return keys;
}

}  // namespace trenazher::hardening
