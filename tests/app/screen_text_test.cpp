// The screen's text by row (what a web page offers a screen reader), the menu's items as the
// menu reports them and what a session's waits ask for, over single calls and whole headless
// runs.
#include "app/screen_text.h"

#include <gtest/gtest.h>

#include <map>

#include "app/session.h"
#include "testing/fixture_bank.h"

namespace trenazher::testing {
namespace {

using graphics::Value;

struct Call {
  std::string name;
  std::vector<Value> arguments;
};

// Each case starts from an empty ScreenText, replays its calls in order and reads back one row.
// The bar case shows the cell rule: 80 columns over 640 pixels are 8 wide, and a cell goes blank
// when its middle lies under the bar. For x 398 to 420, column 49 (middle 396) keeps its b,
// columns 50 to 52 (middles 404, 412 and 420) lose c, d and e, and column 53 keeps f.
TEST(ScreenText, KeepsEachRowAsTheCellsShowIt) {
  const struct {
    const char* name;
    std::vector<Call> calls;
    // The row read back, not always one that the calls name: after writes to rows 25 and -1 the
    // case looks at row 24, so clamping 25 to the last row would fail it.
    int row;
    // UTF-8, though the Cyrillic in the calls is code page 866. Blanks before the text count, as
    // they give its column; blanks after it are dropped, so a wiped row compares equal to an empty
    // string.
    std::string text;
  } cases[] = {
      {"text at its column", {{"GSAY", {2, 4, cp866("Вопрос"), 11}}}, 2, "    Вопрос"},
      {"without a colour", {{"GSAY", {3, 0, "abc"}}}, 3, "abc"},
      {"a later text over part of the row",
       {{"GSAY", {5, 0, cp866("ВЕРНО НЕВЕРНО")}}, {"GSAY", {5, 6, "xx"}}},
       5,
       "ВЕРНО xxВЕРНО"},
      {"blanks erase",
       {{"GSAY", {17, 10, cp866("ОТВЕТ ПРАВИЛЬНЫЙ")}}, {"GSAY", {17, 1, std::string(36, ' ')}}},
       17,
       ""},
      {"a fractional column starts in its cell",
       {{"GSAY", {2, 37.5, "ab"}}},
       2,
       std::string(37, ' ') + "ab"},
      {"cut at the right edge", {{"GSAY", {1, 78, "abcd"}}}, 1, std::string(78, ' ') + "ab"},
      {"the PC's graphic symbols",
       {{"GSAY", {23, 9, std::string(1, '\x19') + "F1"}}},
       23,
       std::string(9, ' ') + "↓F1"},
      {"a row off the screen is left alone",
       {{"GSAY", {25, 0, "x"}}, {"GSAY", {-1, 0, "y"}}},
       24,
       ""},
      {"a cleared screen", {{"GSAY", {0, 0, "x"}}, {"GCLEAR", {}}}, 0, ""},
      {"a new mode", {{"GSAY", {0, 0, "x"}}, {"SETTMODE", {3}}}, 0, ""},
      {"a screen picture", {{"GSAY", {0, 0, "x"}}, {"LOADHALO", {"tren.pic"}}}, 0, ""},
      {"a bar over the middle of the cells",
       {{"GSAY", {22, 48, "abcdefgh"}}, {"GBAR", {398, 301, 420, 341, 0}}},
       22,
       std::string(48, ' ') + "ab   fgh"},
      {"a bar given right to left",
       {{"GSAY", {22, 50, "abc"}}, {"GBAR", {420, 341, 398, 301, 0}}},
       22,
       ""},
      {"text of other calls is not screen text",
       {{"LOADPIC", {"q.pic", 320, 70}}, {"ALLTRIM", {"  x "}}},
       0,
       ""},
      {"arguments of the wrong kind",
       {{"GSAY", {"1", 0, "x"}}, {"GSAY", {1, 0, 5}}, {"GSAY", {1}}},
       1,
       ""},
  };
  for (const auto& c : cases) {
    app::ScreenText text;
    for (const Call& call : c.calls) text.see(call.name, call.arguments);
    EXPECT_EQ(text.row(c.row), c.text) << c.name;
  }
}

// takeChanged hands over the changed rows and forgets them, so each expectation covers only the
// calls since the one before it, and the steps depend on their order.
TEST(ScreenText, ReportsTheRowsThatChanged) {
  app::ScreenText text;
  const std::vector<Value> question = {2, 0, "abc", 11};
  text.see("GSAY", question);
  text.see("GSAY", std::vector<Value>{4, 0, "d"});
  EXPECT_EQ(text.takeChanged(), (std::vector<int>{2, 4}));
  text.see("GSAY", question);
  EXPECT_TRUE(text.takeChanged().empty()) << "the same text again changes nothing";
  text.see("GCLEAR", {});
  EXPECT_EQ(text.takeChanged(), (std::vector<int>{2, 4})) << "only the rows that held text";
  text.see("GCLEAR", {});
  EXPECT_TRUE(text.takeChanged().empty());
}

// Both records are the same, so the text on the screen does not depend on which one is asked. The
// third variant stays unset, which leaves two variant lines, and the right answer is 2, the one
// the scripts below type.
std::vector<Question> oneQuestion() {
  Question q;
  q.q1 = "Сколько будет 2 + 2?";
  q.v11 = "1. Три";
  q.v21 = "2. Четыре";
  q.rnq = "2";
  return {q, q};
}

// The whole trainer on a fixture bank: the rows' text at each shot, and each report of the menu.
struct MirroredRun {
  // Keyed by the shot's name, rows from top to bottom. Blank rows are skipped, so an index here is
  // not a row number, and a shot of a blank screen leaves no entry at all.
  std::map<std::string, std::vector<std::string>> rowsAt;
  // The boxes and the number of the highlighted item, counted from 1, in the order reported.
  std::vector<std::pair<std::vector<app::ScreenBox>, int>> menus;
  std::vector<std::pair<app::WaitFor, std::vector<app::ScreenBox>>> waits;
};

// The observers and the shot handler fill locals through references, so they have to be in place
// before runTrainer starts and do their work while it runs.
MirroredRun runMirrored(const std::filesystem::path& bank, const std::string& script) {
  platform::HeadlessPlatform headless(platform::parseKeyScript(script).value(), 0, true);
  app::Machine machine({headless, headless, headless}, {}, bank);
  app::ScreenText text;
  MirroredRun run;
  machine.setTraceObserver(
      [&](const graphics::CallRecord& call) { text.see(call.name, call.arguments); });
  machine.setMenuObserver([&](std::span<const app::ScreenBox> items, int highlighted) {
    // The span only views the caller's boxes, so they are copied to outlive the callback.
    run.menus.push_back({{items.begin(), items.end()}, highlighted});
  });
  machine.setWaitObserver([&](app::WaitFor what, std::span<const app::ScreenBox> variants) {
    run.waits.emplace_back(what, std::vector<app::ScreenBox>(variants.begin(), variants.end()));
  });
  headless.setShotHandler([&](const std::string& name) {
    for (int row = 0; row < app::ScreenText::kRows; ++row) {
      if (!text.row(row).empty()) run.rowsAt[name].push_back(text.row(row));
    }
  });
  app::runTrainer(machine);
  return run;
}

bool holds(const std::vector<std::string>& rows, const std::string& part) {
  for (const auto& row : rows) {
    if (row.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(ScreenText, FollowsATestSession) {
  BankFolder folder("screen-text");
  writeBank(folder.path(), oneQuestion());
  const MirroredRun run =
      runMirrored(folder.path(),
                  "shot menu\nkey Up\nkey Enter\nshot question\ntype 2\nkey Enter\nshot verdict\n"
                  "key Esc\nshot report\n");
  // at() throws when the script never reached that shot, which fails the test instead of letting
  // it go on with an empty list.
  const auto& question = run.rowsAt.at("question");
  for (const char* part : {"Сколько будет 2 + 2?", "1. Три", "2. Четыре",
                           "ВВЕДИТЕ НОМЕР ПРАВИЛЬНОГО ОТВЕТА:", "Режим : ТЕСТИРОВАНИЕ"}) {
    EXPECT_TRUE(holds(question, part)) << part;
  }
  EXPECT_FALSE(holds(question, "ТРЕНАЖЕР")) << "the menu's notice box went with the cleared screen";
  EXPECT_TRUE(holds(run.rowsAt.at("verdict"), "ОТВЕТ ПРАВИЛЬНЫЙ"));
  // The report's bar covers the lower rows; the question above it stays on the screen.
  const auto& report = run.rowsAt.at("report");
  EXPECT_TRUE(holds(report, "Вы ответили правильно на 1 из 1")) << ::testing::PrintToString(report);
  EXPECT_FALSE(holds(report, "ВВЕДИТЕ НОМЕР ПРАВИЛЬНОГО ОТВЕТА:"));
}

TEST(Menu, ReportsItsItemsWhileItWaits) {
  BankFolder folder("menu-items");
  writeBank(folder.path(), oneQuestion());
  const MirroredRun run = runMirrored(folder.path(), "key Up\nkey Enter\nkey Esc\nkey Esc\n");
  const std::vector<app::ScreenBox> items = {
      {33, 9, 288, 55}, {438, 55, 634, 100}, {513, 214, 637, 258}};
  // Guards the four indexes below; further reports after them are allowed.
  ASSERT_GE(run.menus.size(), 4U);
  EXPECT_EQ(run.menus[0], std::make_pair(items, 2)) << "the menu starts on item 2";
  EXPECT_EQ(run.menus[1], std::make_pair(items, 1)) << "Up highlights item 1";
  EXPECT_TRUE(run.menus[2].first.empty()) << "no items while the session runs";
  EXPECT_EQ(run.menus[3], std::make_pair(items, 1)) << "back in the menu on the item chosen";
}

// What each wait of a test asks for, as a page's taps answer it: a variant at the question (two
// here, the third has no line), any key at the continue prompt and the report, and nothing
// between them or at the menu.
TEST(Session, ReportsWhatEachWaitAsksFor) {
  BankFolder folder("session-waits");
  writeBank(folder.path(), oneQuestion());
  const MirroredRun run =
      runMirrored(folder.path(), "key Up\nkey Enter\ntype 2\nkey Enter\nkey Esc\nkey Enter\n");
  using app::WaitFor;
  // Each box is two text rows high and begins three rows below the one before. With 14-pixel rows
  // the first runs from 8 * 14 = 112 to 10 * 14 - 1 = 139, and the second starts at 11 * 14 = 154.
  const std::vector<app::ScreenBox> variants = {{0, 112, 319, 139}, {0, 154, 319, 181}};
  const std::vector<std::pair<WaitFor, std::vector<app::ScreenBox>>> expected = {
      {WaitFor::Variant, variants}, {WaitFor::Nothing, {}}, {WaitFor::AnyKey, {}},
      {WaitFor::Nothing, {}},       {WaitFor::AnyKey, {}},  {WaitFor::Nothing, {}}};
  // The whole list is compared, so a missing, extra or misplaced report fails the test.
  EXPECT_EQ(run.waits, expected);
  EXPECT_EQ(app::variantBoxes(3).back(), (app::ScreenBox{0, 196, 319, 223})) << "variant 3";
}

}  // namespace
}  // namespace trenazher::testing
