// A short monkey run in every build: random keys and pauses from a fixed seed, the program
// started again whenever it ends, every rule of the watch holding.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/hardening/banks.h"
#include "tests/hardening/trainer_drive.h"

namespace trenazher::hardening {
namespace {

TEST(Monkey, TwentyThousandKeysKeepEveryRule) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("trenazher-monkey-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::path bank;
  for (const Bank& b : writeBanks(root)) {
    if (b.name == "twelve") bank = b.folder;
  }
  MonkeyOutcome outcome;
  try {
    outcome = runTrainerUntilKeysEnd(bank, monkeyKeys(20260101, 20'000));
  } catch (const InvariantBroken& broken) {
    ADD_FAILURE() << broken.what();
  }
  std::filesystem::remove_all(root);
  // The keys reach every part of the program that the rules are about.
  EXPECT_GT(outcome.runs, 10u);
  EXPECT_GT(outcome.counts.fullSessions, 0u);
  EXPECT_GT(outcome.counts.reports, 10u);
  EXPECT_GT(outcome.counts.verdicts, 1000u);
}

}  // namespace
}  // namespace trenazher::hardening
