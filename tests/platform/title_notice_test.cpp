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
    int waitMs;
    std::uint64_t nowMs;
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
    title.expired(1000 + TitleNotice::kShownMs);
    EXPECT_EQ(title.waitMs(c.waitMs, c.nowMs), c.waitMs) << "once put back, no more wake-ups";
  }
}

}  // namespace
}  // namespace trenazher::platform::sdl
