// trenazher-monkey [--keys N] [--seed S] [--bank DIR]: random keys and pauses over a question
// bank on the headless clock, the program started again whenever it ends, every run watched for
// the session rules. Prints what the run went through and its wall time; exits 1 at the first
// broken rule.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "hardening/banks.h"
#include "hardening/trainer_drive.h"

using namespace trenazher::hardening;

int main(int argc, char** argv) {
  std::size_t keyCount = 1'000'000;
  std::uint64_t seed = 1;
  std::filesystem::path bank = TRENAZHER_SAMPLE_DIR;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--keys") {
      keyCount = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (option == "--seed") {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (option == "--bank") {
      bank = argv[i + 1];
    } else {
      std::fprintf(stderr, "trenazher-monkey: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // Until the sample bank is there, twelve questions of our own.
  std::filesystem::path scratch;
  if (!std::filesystem::exists(bank / "QWEST.DBF")) {
    scratch =
        std::filesystem::temp_directory_path() / ("trenazher-monkey-" + std::to_string(::getpid()));
    for (const Bank& b : writeBanks(scratch)) {
      if (b.name == "twelve") bank = b.folder;
    }
  }
  bank = std::filesystem::absolute(bank);

  const auto keys = monkeyKeys(seed, keyCount);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  try {
    const MonkeyOutcome outcome = runTrainerUntilKeysEnd(bank, keys);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const WatchCounts& c = outcome.counts;
    std::printf("bank %s, seed %llu\n", bank.c_str(), static_cast<unsigned long long>(seed));
    std::printf(
        "%zu keys in %llu runs: %llu sessions (%llu of 40 questions), %llu question "
        "screens, %llu verdicts, %llu reports, %llu calls, %llu waits\n",
        keys.size(), static_cast<unsigned long long>(outcome.runs),
        static_cast<unsigned long long>(c.sessions),
        static_cast<unsigned long long>(c.fullSessions),
        static_cast<unsigned long long>(c.questionScreens),
        static_cast<unsigned long long>(c.verdicts), static_cast<unsigned long long>(c.reports),
        static_cast<unsigned long long>(c.calls), static_cast<unsigned long long>(c.waits));
    std::printf("virtual time %.0f s, wall time %.2f s\n",
                static_cast<double>(outcome.virtualHundredths) / 100, wall);
  } catch (const InvariantBroken& broken) {
    std::fprintf(stderr, "trenazher-monkey: %s\n", broken.what());
    status = 1;
  }
  if (!scratch.empty()) std::filesystem::remove_all(scratch);
  return status;
}
