// The question session's own call, GGETNUM(17, 35, N, 1, 0, 14), typed on the headless
// keyboard through the machine's key input.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/machine.h"
#include "platform/headless/headless_platform.h"
#include "tests/graphics/module_bench.h"

namespace trenazher::graphics {
namespace {

// `keys` is a key script; `shown` is the character that the entry's cell must hold after the call
// returns.
struct SessionCase {
  const char* name;
  const char* keys;
  int result;
  int lastKeyCode;
  char shown;

  friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

// The field holds one digit: after "23" the 3 has replaced the 2, both in the result and on the
// screen. Esc with nothing typed gives the 0 that was passed in, and Alt-B leaves the typed 2 as
// it was.
const SessionCase kSessionCases[] = {
    {"TypedDigitAndEnter", "type 2; key Enter", 2, 13, '2'},
    {"Esc", "key Esc", 0, 27, '0'},
    {"DownAfterADigit", "type 2; key Down", 2, 24, '2'},
    {"UpAfterTwoDigits", "type 23; key Up", 3, 5, '3'},
    {"AltBTypesNothing", "type 2; key Alt-B; key Enter", 2, 13, '2'},
};

class SessionCall : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionCall, ReturnsTheNumberAndTheLastKey) {
  const SessionCase& c = GetParam();
  auto script = platform::parseKeyScript(c.keys);
  ASSERT_TRUE(script.ok()) << script.error().message();
  platform::HeadlessPlatform headless(std::move(script).value());
  // The same headless platform fills all three places, so the scripted keys reach the machine and
  // can be polled again at the end.
  app::Machine machine({headless, headless, headless});
  const NameTable& table = machine.table();
  table.call("SETGRMODE", {4});

  EXPECT_EQ(table.call("GGETNUM", {17, 35, 0, 1, 0, 14}), Value(c.result));
  // Read right after the entry, so it reports the key that ended it.
  EXPECT_EQ(table.call("LASTKEY", {}), Value(c.lastKeyCode));
  EXPECT_TRUE(cellShows(machine.adapter(), 17, 35, static_cast<std::uint8_t>(c.shown), 14));
  // An empty queue shows that the entry took the whole script and did not return before its last
  // key.
  EXPECT_FALSE(headless.pollKey().has_value()) << "a key was left unread";
}

INSTANTIATE_TEST_SUITE_P(NumberEntry, SessionCall, ::testing::ValuesIn(kSessionCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trenazher::graphics
