// The whole trainer over one of a few small banks written at start-up. The first byte chooses
// the bank and the adapter, the second the time of day at start; then pairs of bytes are a key
// and the virtual time before it comes. The watch asserts the session rules as the run goes;
// after it no file is left open.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "hardening/banks.h"
#include "hardening/trainer_drive.h"
#include "platform/pc_keys.h"

using namespace trenazher;
using namespace trenazher::hardening;

namespace {

struct FuzzBanks {
  FuzzBanks()
      : root(std::filesystem::temp_directory_path() /
             ("trenazher-fuzz-trainer-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root);
    for (Bank& bank : writeBanks(root)) {
      lines.push_back(questionLines(bank.folder));
      banks.push_back(std::move(bank));
    }
  }
  ~FuzzBanks() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
  std::vector<Bank> banks;
  std::vector<std::vector<std::string>> lines;
};

const FuzzBanks& fuzzBanks() {
  static const FuzzBanks instance;
  return instance;
}

constexpr std::array kKeyNames = {
    "0",    "1",     "2",     "3",    "4",     "9",    "Enter", "Esc", "Space", "Up",
    "Down", "Left",  "Right", "Home", "End",   "PgUp", "PgDn",  "Ins", "Del",   "Backspace",
    ".",    "-",     "+",     "Y",    "y",     "N",    "n",     "x",   "F1",    "F2",
    "Tab",  "Enter", "1",     "2",    "Space", "Up",   "Down"};

// Virtual time before a key, in hundredths: around the trainer's time limits of 1, 2, 3 and 10
// seconds, and long enough for a session to answer by itself.
constexpr std::array<std::int32_t, 16> kSteps = {0,   0,   1,   10,  50,  99,   100,  101,
                                                 199, 200, 299, 300, 999, 1000, 1001, 6000};

// 23:59:50 makes the menu's time-out cross midnight.
constexpr std::array<std::int32_t, 4> kStartTimes = {0, 8'639'000, 4'320'000, 8'639'990};

TimedKey timedKey(std::uint8_t keyByte, std::uint8_t stepByte) {
  TimedKey timed;
  if (keyByte >= 0xF0) {
    // Any key the keyboard can give, at once.
    timed.key.character = keyByte & 1 ? stepByte : 0;
    timed.key.scanCode = keyByte & 1 ? platform::scanCodeOfAscii(stepByte) : stepByte;
    return timed;
  }
  static const auto kKeys = [] {
    std::array<platform::KeyEvent, kKeyNames.size()> keys{};
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
      keys[i] = *platform::keyEventFromName(kKeyNames[i]);
    }
    return keys;
  }();
  timed.key = kKeys[keyByte % kKeys.size()];
  timed.afterHundredths = kSteps[stepByte & 0x0F] * (stepByte >> 4 == 0x0F ? 5 : 1);
  return timed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const FuzzBanks& banks = fuzzBanks();
  const std::size_t bank = data[0] % banks.banks.size();
  DriveOptions options;
  // Now and then an adapter without the 640 x 350 mode.
  if (data[0] >= 0xF0) options.adapter = *graphics::raster::findAdapterPreset("ega-colour-14");
  options.startTimeOfDay = kStartTimes[data[1] % kStartTimes.size()];

  options.present = false;

  // A few hundred keys reach every screen; longer inputs would only make slower runs.
  constexpr std::size_t kMostKeys = 300;
  std::vector<TimedKey> keys;
  for (std::size_t i = 2; i + 1 < size && keys.size() < kMostKeys; i += 2) {
    keys.push_back(timedKey(data[i], data[i + 1]));
  }

  TrainerWatch watch(banks.lines[bank], options.callsBetweenWaits);
  try {
    runTrainerOnce(banks.banks[bank].folder, keys, watch, options);
  } catch (const InvariantBroken& broken) {
    std::fprintf(stderr, "trainer: bank %s: %s\n", banks.banks[bank].name.c_str(), broken.what());
    std::abort();
  }
  return 0;
}
