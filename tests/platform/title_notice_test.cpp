/*
 * Drives a TitleNotice with times given in milliseconds, so the tests need neither a clock nor a
 * window. A message starts through show or queue, waitMs shortens a wait to the end of its turn,
 * and expired gives the next title once that end is reached. Each call builds on the ones before
 * it, so moving one shifts later expectations.
 */
#include "platform/sdl/title_notice.h"

#include <gtest/gtest.h>

namespace trenazher::platform::sdl {
namespace {

TEST(TitleNotice, ShownForItsTimeThenThePlainTitleOnce) {
  TitleNotice title("trenazher");
  EXPECT_FALSE(title.expired(0)) << "nothing to put back before a message";
  EXPECT_EQ(title.show("saved a.png in /tmp", 1000), "trenazher: saved a.png in /tmp");
  EXPECT_FALSE(title.expired(1000 + TitleNotice::kShownMs - 1));
  EXPECT_EQ(title.expired(1000 + TitleNotice::kShownMs), "trenazher");
  EXPECT_FALSE(title.expired(1000 + TitleNotice::kShownMs + 1)) << "put back once";
}

TEST(TitleNotice, AShownMessageShortensTheWaitToItsEnd) {
  const struct {
    const char* name;
    // -1 is a wait without end.
    int waitMs;
    std::uint64_t nowMs;
    // Shown at 1000 with 4000 left at 2000, the message ends at 6000, which fixes kShownMs at
    // 5000. At 7000 the wait is 0, not negative.
    int expected;
  } cases[] = {
      {"EndlessWaitWakesForTheTitle", -1, 2000, 4000},
      {"LongerWaitWakesForTheTitle", 10000, 2000, 4000},
      {"ShorterWaitStaysAsItIs", 500, 2000, 500},
      {"OverdueTitleWakesAtOnce", -1, 7000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleNotice title("trenazher");
    EXPECT_EQ(title.waitMs(c.waitMs, c.nowMs), c.waitMs) << "no message, no change";
    title.show("saved", 1000);
    EXPECT_EQ(title.waitMs(c.waitMs, c.nowMs), c.expected);
    // Called only for its effect: it puts the plain title back.
    title.expired(1000 + TitleNotice::kShownMs);
    EXPECT_EQ(title.waitMs(c.waitMs, c.nowMs), c.waitMs) << "once put back, no more wake-ups";
  }
}

// Problems the trainer goes on with come together at its start: each is shown for its time in
// turn, and a key's answer (Print Screen) is shown at once without losing those still to come.
TEST(TitleNotice, QueuedMessagesTakeTheirTurns) {
  constexpr std::uint64_t kShown = TitleNotice::kShownMs;
  TitleNotice title("trenazher");
  EXPECT_EQ(title.queue("journal", 100), "trenazher: journal") << "nothing shown: at once";
  EXPECT_FALSE(title.queue("code page", 200)) << "waits for the journal's message";
  EXPECT_FALSE(title.queue("adapter", 300));
  // The journal's turn began at 100, so at 200 there are 4900 ms left of 5000.
  EXPECT_EQ(title.waitMs(-1, 200), static_cast<int>(100 + kShown - 200)) << "wakes for the turn";
  EXPECT_FALSE(title.expired(100 + kShown - 1));
  EXPECT_EQ(title.expired(100 + kShown), "trenazher: code page");
  EXPECT_EQ(title.waitMs(-1, 100 + kShown), static_cast<int>(kShown)) << "a whole turn";
  // This cuts the code page's turn after 10 ms, and that message does not return: adapter is next.
  EXPECT_EQ(title.show("saved a.png", 100 + kShown + 10), "trenazher: saved a.png");
  EXPECT_FALSE(title.expired(100 + 2 * kShown)) << "the key's answer has its own time";
  EXPECT_EQ(title.expired(100 + 2 * kShown + 10), "trenazher: adapter");
  EXPECT_EQ(title.expired(100 + 3 * kShown + 10), "trenazher");
  EXPECT_FALSE(title.expired(100 + 4 * kShown)) << "put back once";
  EXPECT_EQ(title.waitMs(-1, 100 + 4 * kShown), -1);
  EXPECT_EQ(title.queue("later", 100 + 4 * kShown), "trenazher: later") << "shown at once again";
}

}  // namespace
}  // namespace trenazher::platform::sdl
