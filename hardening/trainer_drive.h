#pragma once
// Runs the whole trainer headless over a bank folder with keys and pauses that the caller
// chooses, under a TrainerWatch: the fuzz harness, the monkey run and its test drive it alike.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "graphics/raster/adapter_presets.h"
#include "hardening/trainer_watch.h"
#include "platform/platform.h"

namespace trenazher::hardening {

// A key typed `afterHundredths` of virtual time after the one before it (the first one: after
// the start).
struct TimedKey {
  platform::KeyEvent key;
  std::int32_t afterHundredths = 0;
};

struct DriveOptions {
  std::int32_t startTimeOfDay = 0;
  graphics::raster::AdapterPreset adapter = {};
  int callsBetweenWaits = 5000;
  // Render the screen whenever the program waits, as the headless platform does; a fuzz run
  // that looks only at the trace can leave it out.
  bool present = true;
};

struct RunOutcome {
  bool scriptEnded = false;  // the keys ran out while the program waited
  int status = 0;            // the program's exit status when it ended by itself
  std::size_t keysTaken = 0;
  std::int64_t virtualHundredths = 0;
};

// The QWEST1 lines of the bank's table, as a session reads them; empty when the table cannot
// serve a session.
std::vector<std::string> questionLines(const std::filesystem::path& bank);

// One run of the program in `bank` (made the current folder for the run) until it ends or the
// keys run out. Throws InvariantBroken when the watch sees a broken rule, when the run leaves a
// file open, or when the program ends anywhere but on the text screen.
RunOutcome runTrainerOnce(const std::filesystem::path& bank, std::span<const TimedKey> keys,
                          TrainerWatch& watch, const DriveOptions& options = {});

// Runs the program again and again, each run taking the keys the one before left, until they
// are all used.
struct MonkeyOutcome {
  std::uint64_t runs = 0;
  std::int64_t virtualHundredths = 0;
  WatchCounts counts;
};
MonkeyOutcome runTrainerUntilKeysEnd(const std::filesystem::path& bank,
                                     std::span<const TimedKey> keys,
                                     const DriveOptions& options = {});

// `count` keys and pauses drawn from `seed`: mostly what a hurried user types (answer numbers,
// Enter, Space, the arrows, Esc), some keys of every kind, pauses from none to a few seconds and
// now and then a long idle spell, so that the menu times out and sessions answer themselves.
std::vector<TimedKey> monkeyKeys(std::uint64_t seed, std::size_t count);

// Open file descriptors of this process.
int openDescriptors();

}  // namespace trenazher::hardening
