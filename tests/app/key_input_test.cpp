/*
 * Runs key reading against a headless platform whose keys come from a script and whose clock moves
 * only as the script or a wait demands, so long waits take no real time and end on exact
 * hundredths. Each test builds its own Keys, reads through its input, then checks both the code
 * returned and the virtual time spent. The key table needs no clock and converts named keys
 * directly.
 */
#include "app/key_input.h"

#include <gtest/gtest.h>

#include "graphics/raster/emulated_adapter.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc_keys.h"

namespace trenazher::app {
namespace {

platform::KeyScript script(const char* text) {
  return platform::parseKeyScript(text).value();
}

// Members are built in declaration order: console takes headless and screen, and input takes
// console, so this order must stay.
struct Keys {
  explicit Keys(const char* text, std::int32_t startTimeOfDay = 0)
      : headless(script(text), startTimeOfDay),
        console({headless, headless, headless}, screen),
        input(console) {}
  platform::HeadlessPlatform headless;
  const graphics::raster::EmulatedAdapter screen;
  platform::Console console;
  KeyInput input;
};

TEST(Inkey, TimesOutOnTheVirtualClock) {
  Keys keys("");
  // A stale 13 is planted so that the final 0 proves a timeout overwrites the last code.
  keys.input.setLastKeyCode(13);
  EXPECT_EQ(keys.input.inkey(1000), 0);
  EXPECT_EQ(keys.headless.nowHundredths(), 1000);
  EXPECT_EQ(keys.input.lastKeyCode(), 0);
}

TEST(Inkey, KeyTypedBeforeTheCallComesAtOnce) {
  Keys keys("key Enter; wait 2; key Esc");
  // Enter is due at time 0, so this wait ends without moving the clock; Esc follows at 200, inside
  // the second call's limit of 300.
  keys.headless.waitForKey(50);  // the program was busy elsewhere
  EXPECT_EQ(keys.input.inkey(300), 13);
  EXPECT_EQ(keys.headless.nowHundredths(), 0);
  EXPECT_EQ(keys.input.inkey(300), 27);
  EXPECT_EQ(keys.headless.nowHundredths(), 200);
  EXPECT_EQ(keys.input.lastKeyCode(), 27);
}

TEST(Inkey, WaitAcrossMidnightEndsOnTime) {
  // Starts 250 hundredths before midnight, so a wait of 1000 ends at 750 of the next day.
  Keys keys("", platform::kHundredthsPerDay - 250);
  EXPECT_EQ(keys.input.inkey(1000), 0);
  EXPECT_EQ(keys.headless.nowHundredths(), 1000);
  EXPECT_EQ(keys.headless.timeOfDayHundredths(), 750);
}

TEST(Inkey, ZeroSecondsWaitsWithoutALimit) {
  Keys keys("wait 500; key x");
  graphics::Value seconds[] = {0};
  EXPECT_EQ(INKEY(keys.input, graphics::Arguments(seconds)), graphics::Value('x'));
  EXPECT_EQ(keys.headless.nowHundredths(), 50000);
  EXPECT_EQ(INKEY(keys.input, graphics::Arguments({})), graphics::Value(0))
      << "no argument: look only";
}

TEST(InkeyCode, KeysWithAndWithoutACharacter) {
  // Codes are not unique: Down and Ctrl-X both give 24. Function keys after F1 run downwards from
  // -1 across the Shift, Ctrl and Alt groups, ending at -39.
  const struct {
    const char* key;
    int code;
  } cases[] = {{"Down", 24},        {"Ctrl-X", 24},     {"Up", 5},          {"Left", 19},
               {"Right", 4},        {"Home", 1},        {"End", 6},         {"PgUp", 18},
               {"PgDn", 3},         {"Ins", 22},        {"Del", 7},         {"Ctrl-Left", 26},
               {"Ctrl-Right", 2},   {"Ctrl-Home", 29},  {"Ctrl-End", 23},   {"Ctrl-PgUp", 31},
               {"Ctrl-PgDn", 30},   {"F1", 28},         {"F2", -1},         {"F10", -9},
               {"Shift-F1", -10},   {"Shift-F10", -19}, {"Ctrl-F1", -20},   {"Alt-F10", -39},
               {"Alt-B", 256 + 48}, {"Enter", 13},      {"Esc", 27},        {"Backspace", 8},
               {"Ctrl-A", 1},       {"Ж", 0x86},        {"F11", 256 + 0x85}};
  for (const auto& c : cases) {
    auto key = platform::keyEventFromName(c.key);
    ASSERT_TRUE(key) << c.key;
    EXPECT_EQ(inkeyCode(*key), c.code) << c.key;
  }
}

TEST(WaitKey, CharacterElseScanCode) {
  Keys keys("key Up; key 7; key Alt-B");
  // Up has no character, so its scan code plus 256 comes back, not the 5 that inkeyCode gives.
  EXPECT_EQ(keys.input.waitKey(), 256 + 0x48);
  EXPECT_EQ(keys.input.waitKey(), '7');
  EXPECT_EQ(keys.input.waitKey(), 256 + 48);
}

}  // namespace
}  // namespace trenazher::app
