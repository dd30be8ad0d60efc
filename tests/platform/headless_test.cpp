/*
 * Checks the parser of key scripts, the platform that plays them in place of a keyboard, and the
 * parsing of a start date. A script becomes keys and shots with times in hundredths of a second;
 * the caller then alternates waitForKey and pollKey, and a wait moves the clock straight to the
 * time it ends at. Shots due on the way go to the shot handler. Once the script is over, a wait
 * can end the run with a stop, which runUntilStopped reports as a reason.
 */
#include "platform/headless/headless_platform.h"
#include "platform/headless/time_of_day.h"
#include "platform/pc_keys.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/address_space.h"

namespace trenazher::platform {
namespace {

TEST(KeyScript, Lines) {
  auto parsed = parseKeyScript("# comment\nwait 1.5; key Enter\n\ntype ab\nshot menu\nwait 2");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  const auto events = parsed->events();
  // Enter, one event for each letter of "type ab", and the shot; waits add no event but move the
  // time on, to 150 after the first and 350 at the end.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].timeHundredths, 150);
  EXPECT_EQ(events[0].key, (KeyEvent{13, 0x1C}));
  EXPECT_EQ(events[2].key, (KeyEvent{'b', 0x30}));
  EXPECT_EQ(events[3].shotName, "menu");
  EXPECT_EQ(parsed->endHundredths, 350);
}

TEST(KeyScript, ErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {{"wait x", "line 1"},  {"key Enter\nkey Nope", "line 2"},
               {"\n\nfly", "line 3"}, {"wait 1; wait 2\nkey Nope; key Enter", "line 2"},
               {"wait -1", "line 1"}, {"shot ../x", "line 1"},
               {"shot .", "line 1"}};
  for (const auto& c : cases) {
    auto parsed = parseKeyScript(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().subject, c.line) << c.text;
  }
}

// A script's numbers, whatever the locale: a '-', digits with at most one point and an
// exponent, the whole text and nothing else.
TEST(KeyScript, DecimalNumbers) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"12", 12},
               {"0.25", 0.25},
               {"1e3", 1000},
               {"2.5E-1", 0.25},
               {"-1.5", -1.5},
               {".5", 0.5},
               {"3.", 3},
               {"-.5", -0.5},
               {"1e+2", 100},
               {"", std::nullopt},
               {"-", std::nullopt},
               {".", std::nullopt},
               {"1e", std::nullopt},
               {"1e+", std::nullopt},
               {"1.5.3", std::nullopt},
               {"+1", std::nullopt},
               {" 1", std::nullopt},
               {"1 ", std::nullopt},
               {"1,5", std::nullopt},
               {"0x10", std::nullopt},
               {"inf", std::nullopt},
               {"1e400", std::nullopt}};
  for (const auto& c : cases) {
    // Exact comparison of doubles works because each expected value, such as 0.25 or 1000, has an
    // exact binary form; 1e400 is too large for a double and gives no value instead of infinity.
    EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
  }
}

// A script of millions of keys (a long `type`) is held at two bytes a key: 4 million keys,
// parsed and played, fit in 64 MB of address space (held as timed events they took 400 MB).
TEST(KeyScript, MillionsOfKeysAreHeldCompactly) {
  if (!testing::kAddressSpaceLimitWorks) {
    GTEST_SKIP() << "no address space limit under the sanitizer";
  }
  constexpr std::size_t kKeys = 4'000'000;
  const std::string text = "wait 1\ntype " + std::string(kKeys, 'a') + "\nshot end\nkey Esc";
  // The limit holds for a whole process, so a child takes it and the other tests run without it.
  // The child reports by exit code alone: 1 for the parse or the key count, 2 for a wait without a
  // key, 3 for a wrong key or a shot out of place, 4 for the clock. _Exit ends it without running
  // exit handlers or the remaining tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    testing::limitAddressSpaceGrowth(64u << 20);
    auto parsed = parseKeyScript(text);
    if (!parsed || parsed->keyCount() != kKeys + 1) std::_Exit(1);
    HeadlessPlatform headless(std::move(*parsed), 0, true);
    std::size_t keys = 0;
    std::string shot;
    headless.setShotHandler([&](const std::string& name) { shot = name; });
    while (headless.waitForKey(-1)) {
      const auto key = headless.pollKey();
      if (!key) std::_Exit(2);
      // Keys 1 to 4,000,000 must be 'a' with no shot taken yet; the key after them, Esc, must find
      // the shot "end" already taken.
      if (++keys <= kKeys ? key->character != 'a' || !shot.empty() : shot != "end") std::_Exit(3);
      // Leaves before another wait without a deadline, which at the end of the script would stop
      // the run instead of returning.
      if (keys == kKeys + 1) break;
    }
    std::_Exit(keys == kKeys + 1 && headless.nowHundredths() == 100 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

KeyScript script(const char* text) {
  return parseKeyScript(text).value();
}

// What a script brings that it should not: a byte order mark an editor put first is skipped;
// a control byte in a shot name (a NUL would cut the file name) is refused; and a message
// quotes a bad word with its control bytes escaped and cut short.
TEST(KeyScript, HostileText) {
  EXPECT_EQ(script("\xEF\xBB\xBFkey Enter\nshot a").events().size(), 2u);
  const struct {
    const char* name;
    std::string text;
    // A quoted word ends after 80 bytes: the long one comes out as "fly" and 77 more y, then three
    // dots.
    std::string message;
  } cases[] = {
      {"NulInAShotName", std::string("shot a\0b", 8), "shot: expected a plain file name"},
      {"EscapeInAShotName", "shot a\x1B[2Jb", "shot: expected a plain file name"},
      {"BomOnlyAtTheStart", "key Enter\n\xEF\xBB\xBFkey Enter",
       "unknown command '\xEF\xBB\xBFkey'"},
      {"ControlBytesEscaped", "key \x1B[31mred", "key: unknown key name '\\x1B[31mred'"},
      {"LongWordCut", "fly" + std::string(100'000, 'y'),
       "unknown command 'fly" + std::string(77, 'y') + "...'"},
  };
  for (const auto& c : cases) {
    auto parsed = parseKeyScript(c.text);
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed.error().reason, c.message) << c.name;
  }
}

// The names people type for keys are the keys they mean, in any letter case; a name that is none
// is told apart, so that the list of names can go with the message.
TEST(KeyScript, NamesPeopleTypeForKeys) {
  const struct {
    const char* typed;
    const char* known;
  } cases[] = {
      {"Escape", "Esc"},          {"RETURN", "Enter"},  {"space", "Space"},
      {"BackSpace", "Backspace"}, {"PageDown", "PgDn"}, {"shift-Delete", "Shift-Del"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto typed = keyEventFromName(c.typed);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, *keyEventFromName(c.known));
  }
  const auto unknown = parseKeyScript("key Enter\nkey Ecs");
  ASSERT_FALSE(unknown.ok());
  EXPECT_TRUE(isUnknownKeyName(unknown.error()));
  EXPECT_FALSE(isUnknownKeyName(parseKeyScript("wait x").error()));
  for (const char* name : {"Enter (Return)", "Esc (Escape)", "Space", "Backspace", "F1 to F12"}) {
    EXPECT_NE(keyNameList().find(name), std::string::npos) << name;
  }
}

TEST(HeadlessPlatform, WaitJumpsToTheEarlierOfDeadlineAndNextKey) {
  HeadlessPlatform headless(script("wait 5; key a"));
  EXPECT_FALSE(headless.waitForKey(300));
  EXPECT_EQ(headless.nowHundredths(), 300);
  // The clock stands at 300, so the deadline of this wait is 1300; the key at 500 comes first and
  // the clock stops there.
  EXPECT_TRUE(headless.waitForKey(1000));
  EXPECT_EQ(headless.nowHundredths(), 500);
  EXPECT_EQ(headless.pollKey(), (KeyEvent{'a', 0x1E}));
  EXPECT_EQ(runUntilStopped([&] { headless.waitForKey(-1); }), StopReason::scriptEnded)
      << "no key will ever come";
}

TEST(HeadlessPlatform, EndsAtTheFirstWaitAfterTheScript) {
  HeadlessPlatform headless(script("key a; wait 4"), 0, true);
  EXPECT_TRUE(headless.waitForKey(100));
  ASSERT_TRUE(headless.pollKey());
  EXPECT_FALSE(headless.waitForKey(100));
  // The clock stands at 100 and the deadline would be 1100, but the script ends at 400 and the run
  // stops there.
  EXPECT_EQ(runUntilStopped([&] { headless.waitForKey(1000); }), StopReason::scriptEnded);
  EXPECT_EQ(headless.nowHundredths(), 400);
}

TEST(HeadlessPlatform, ShotsTakenInScriptOrderWhenTheProgramWaits) {
  HeadlessPlatform headless(script("shot a; key x; wait 1; shot b"));
  std::vector<std::string> shots;
  headless.setShotHandler([&](const std::string& name) { shots.push_back(name); });
  EXPECT_FALSE(headless.pollKey()) << "the shot before the key is taken first";
  EXPECT_TRUE(headless.waitForKey(500));
  EXPECT_EQ(shots, std::vector<std::string>{"a"});
  EXPECT_TRUE(headless.pollKey());
  // The shot at 100 falls within this wait and is taken on the way, although no key comes and the
  // wait gives false.
  EXPECT_FALSE(headless.waitForKey(500));
  EXPECT_EQ(shots, (std::vector<std::string>{"a", "b"}));
}

TEST(HeadlessPlatform, DateGoesOnAcrossMidnightAndTheYearsEnd) {
  // A day has 8,640,000 hundredths, so 8,639,900 + 200 goes 100 past midnight.
  HeadlessPlatform headless(script("wait 2; key a"), 8'639'900);  // 23:59:59
  headless.setStartDate({2024, 12, 31});
  EXPECT_EQ(headless.localTime().date, (CivilDate{2024, 12, 31}));
  EXPECT_TRUE(headless.waitForKey(-1));
  const LocalTime later = headless.localTime();
  EXPECT_EQ(later.date, (CivilDate{2025, 1, 1}));
  EXPECT_EQ(later.timeOfDayHundredths, 100);
}

TEST(StartDate, OnlyDaysOfTheCalendar) {
  const struct {
    const char* text;
    std::optional<CivilDate> date;
  } cases[] = {{"2024-02-29", CivilDate{2024, 2, 29}}, {"2023-02-29", std::nullopt},
               {"2024-13-01", std::nullopt},           {"2024-1-01", std::nullopt},
               {"2024-01-01x", std::nullopt},          {"0000-01-01", std::nullopt}};
  // The form counts as well as the day: a month written as 1 is refused, as are 29 February 2023
  // and year 0.
  for (const auto& c : cases) EXPECT_EQ(parseDate(c.text), c.date) << c.text;
}

}  // namespace
}  // namespace trenazher::platform
