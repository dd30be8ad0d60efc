// A short monkey run in every build: random keys and pauses from a fixed seed over the sample
// bank, the program started again whenever it ends, every rule of the watch holding.
#include <gtest/gtest.h>

#include "hardening/trainer_drive.h"

namespace trenazher::hardening {
namespace {

TEST(Monkey, TwentyThousandKeysOverTheSampleBankKeepEveryRule) {
  const std::filesystem::path bank = TRENAZHER_SOURCE_DIR "/sample";
  ASSERT_TRUE(std::filesystem::exists(bank / "QWEST.DBF"));
  MonkeyOutcome outcome;
  // Without rendering the frames, so that it stays short under the sanitizers too;
  // trenazher-monkey renders them, over a million keys.
  try {
    outcome = runTrainerUntilKeysEnd(bank, monkeyKeys(20260101, 20'000), {.present = false});
  } catch (const InvariantBroken& broken) {
    ADD_FAILURE() << broken.what();
  }
  // The keys reach every part of the program that the rules are about.
  EXPECT_GT(outcome.runs, 10u);
  EXPECT_GT(outcome.counts.fullSessions, 0u);
  EXPECT_GT(outcome.counts.reports, 10u);
  EXPECT_GT(outcome.counts.verdicts, 1000u);
}

}  // namespace
}  // namespace trenazher::hardening
