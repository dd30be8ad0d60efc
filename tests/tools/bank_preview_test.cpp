// trenazher-bank preview: the bank's question screens as the trainer draws them, put on contact
// sheets or written one a record, compared screen by screen with the headless trainer's shots.
#include "tools/bank/preview/preview.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/png/png_file.h"
#include "platform/presentation.h"
#include "testing/fixture_bank.h"

namespace trenazher::bank {
namespace {

const std::string kTrainer = std::string(TRENAZHER_BINARY_DIR) + "/app/trenazher";
const std::string kBankTool = std::string(TRENAZHER_BINARY_DIR) + "/tools/bank/trenazher-bank";

// A bank of `count` numbered questions; record 2's RNQ names no variant, so check has a word
// for it.
void writeFixture(const std::filesystem::path& folder, int count) {
  auto questions = testing::numberedQuestions(count);
  if (count >= 2) questions[1].rnq = "3";
  testing::writeBank(folder, questions);
}

std::map<std::uint32_t, platform::Frame> screensOf(const std::filesystem::path& folder,
                                                   std::uint32_t records) {
  std::map<std::uint32_t, platform::Frame> screens;
  const Status shown =
      showQuestionScreens(folder, records, [&](std::uint32_t n, const platform::Frame& frame) {
        screens[n] = frame;
        return true;
      });
  EXPECT_TRUE(shown) << shown.error().message();
  return screens;
}

// The screens are the trainer's own: each equals the shot the headless trainer takes of the same
// record in training, pixel for pixel, past a session's 40 questions too.
TEST(Preview, EveryScreenIsTheHeadlessTrainersShot) {
  testing::BankFolder bank("preview_shots");
  writeFixture(bank.path(), 42);
  const auto screens = screensOf(bank.path(), 42);
  ASSERT_EQ(screens.size(), 42u);

  std::string script = "key Enter\n";
  for (int n = 1; n <= 42; ++n) {
    script += "shot r" + std::to_string(n) + "\nkey Down\n";
    if (n == 40) script += "key Enter\n";
  }
  script += "key Esc\nkey End\nkey Enter\n";
  std::ofstream(bank.path() / "keys.txt") << script;
  std::filesystem::create_directory(bank.path() / "shots");
  const std::string command = "cd '" + bank.path().string() + "' && '" + kTrainer +
                              "' --headless --script keys.txt --shots shots >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int n : {1, 2, 40, 41, 42}) {
    SCOPED_TRACE(n);
    const auto shot = platform::readPng(bank.path() / "shots" / ("r" + std::to_string(n) + ".png"));
    ASSERT_TRUE(shot) << shot.error().message();
    const platform::Frame& screen = screens.at(static_cast<std::uint32_t>(n));
    EXPECT_EQ(screen.width, shot->width);
    EXPECT_EQ(screen.height, shot->height);
    EXPECT_TRUE(screen.pixels == shot->pixels);
  }
  EXPECT_FALSE(screens.at(1).pixels == screens.at(2).pixels);
}

// Pages of 40 in rows of four; each cell is the screen in 4:3 at half size, its label under it.
TEST(Preview, SheetsHoldRowsOfFourAndPagesOfForty) {
  testing::BankFolder bank("preview_sheets");
  writeFixture(bank.path(), 45);
  const auto screens = screensOf(bank.path(), 45);
  PreviewOptions options;
  options.sheet = bank.path() / "SHEET.png";
  const auto written = writePreview(bank.path(), bank.path() / "QWEST.DBF", options);
  ASSERT_TRUE(written) << written.error().message();
  ASSERT_EQ(*written, (std::vector<std::filesystem::path>{bank.path() / "SHEET-001.png",
                                                          bank.path() / "SHEET-002.png"}));
  const auto first = platform::readPng(bank.path() / "SHEET-001.png");
  const auto second = platform::readPng(bank.path() / "SHEET-002.png");
  ASSERT_TRUE(first && second);
  const int cell = kSheetScreenHeight + 4 + 4 * 14 + 8;  // the screen, its label and a gap
  EXPECT_EQ(first->width, 8 + 4 * (kSheetScreenWidth + 8));
  EXPECT_EQ(first->height, 8 + 10 * cell);
  EXPECT_EQ(second->height, 8 + 2 * cell);  // records 41 to 45: two rows

  // Record 6 is the second of the second row.
  const platform::Frame small = sheetScreen(screens.at(6));
  const int left = 8 + (kSheetScreenWidth + 8);
  const int top = 8 + cell;
  for (int y = 0; y < small.height; y += 7) {
    for (int x = 0; x < small.width; x += 5) {
      ASSERT_EQ(first->pixels[static_cast<std::size_t>(top + y) * first->width + left + x],
                small.pixels[static_cast<std::size_t>(y) * small.width + x])
          << x << "," << y;
    }
  }
  // Record 2's label holds check's error in light red; record 1's none.
  const auto redIn = [&](int column) {
    for (int y = 8 + kSheetScreenHeight + 4 + 14; y < 8 + cell - 8; ++y) {
      for (int x = 0; x < kSheetScreenWidth; ++x) {
        const int px = 8 + column * (kSheetScreenWidth + 8) + x;
        if (first->pixels[static_cast<std::size_t>(y) * first->width + px] == 0xFF5555) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(redIn(1));
  EXPECT_FALSE(redIn(0));
}

// Sheets as rows of pixels, a picture a page.
class KeptSheets : public SheetRows {
 public:
  struct Page {
    std::size_t number = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool ended = false;
  };
  std::vector<Page> pages;

  Status beginPage(std::size_t page, std::size_t, int width, int height) override {
    pages.push_back({page, width, height, {}, false});
    return {};
  }
  Status row(std::span<const std::uint32_t> pixels) override {
    pages.back().pixels.insert(pages.back().pixels.end(), pixels.begin(), pixels.end());
    return {};
  }
  Status endPage(std::size_t) override {
    pages.back().ended = true;
    return {};
  }
};

// A page drawn alone (as the workshop draws the one the teacher turns to) is that page of all
// the sheets, pixel for pixel, the last and shorter one too; past the last page nothing is drawn.
TEST(Preview, OnePageDrawnAloneIsThatPageOfTheSheets) {
  testing::BankFolder bank("preview_one_page");
  writeFixture(bank.path(), 85);
  const auto table = bank.path() / "QWEST.DBF";
  KeptSheets all;
  const auto drawn = drawSheets(bank.path(), table, all);
  ASSERT_TRUE(drawn) << drawn.error().message();
  EXPECT_EQ(*drawn, 85u);
  ASSERT_EQ(all.pages.size(), 3u);
  for (std::size_t page : {0u, 2u, 1u}) {
    SCOPED_TRACE(page);
    KeptSheets one;
    const auto alone = drawSheetPage(bank.path(), table, page, one);
    ASSERT_TRUE(alone) << alone.error().message();
    EXPECT_EQ(*alone, 85u);
    ASSERT_EQ(one.pages.size(), 1u);
    EXPECT_EQ(one.pages[0].number, page);
    EXPECT_TRUE(one.pages[0].ended);
    EXPECT_EQ(one.pages[0].width, all.pages[page].width);
    EXPECT_EQ(one.pages[0].height, all.pages[page].height);
    EXPECT_TRUE(one.pages[0].pixels == all.pages[page].pixels);
  }
  KeptSheets past;
  const auto none = drawSheetPage(bank.path(), table, 3, past);
  ASSERT_TRUE(none);
  EXPECT_TRUE(past.pages.empty());
}

TEST(Preview, PagesWriteEachScreenInTheMonitorsShape) {
  testing::BankFolder bank("preview_pages");
  writeFixture(bank.path(), 3);
  const auto screens = screensOf(bank.path(), 3);
  std::filesystem::create_directory(bank.path() / "pages");
  PreviewOptions options;
  options.pages = bank.path() / "pages";
  const auto written = writePreview(bank.path(), bank.path() / "QWEST.DBF", options);
  ASSERT_TRUE(written) << written.error().message();
  ASSERT_EQ(written->size(), 3u);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    const auto page =
        platform::readPng(bank.path() / "pages" / ("00" + std::to_string(n) + ".png"));
    ASSERT_TRUE(page);
    const platform::Frame shown = platform::aspectCorrected(screens.at(n));
    EXPECT_EQ(page->width, 640);
    EXPECT_EQ(page->height, 480);
    EXPECT_TRUE(page->pixels == shown.pixels) << n;
  }
  // Nothing is written over without --force.
  const auto again = writePreview(bank.path(), bank.path() / "QWEST.DBF", options);
  EXPECT_FALSE(again);
}

TEST(Preview, CommandLine) {
  testing::BankFolder bank("preview_cli");
  writeFixture(bank.path(), 2);
  const auto run = [&](const std::string& arguments) {
    const std::string command = "cd '" + bank.path().string() + "' && '" + kBankTool + "' " +
                                arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("preview"), 2);  // neither -o nor --pages
  EXPECT_EQ(run("preview -o S.png"), 0);
  EXPECT_TRUE(std::filesystem::exists(bank.path() / "S.png"));
  EXPECT_EQ(run("preview -o S.png"), 1);  // it exists
  EXPECT_EQ(run("preview --force -o S.png"), 0);
  EXPECT_EQ(run("preview none -o T.png"), 1);
}

}  // namespace
}  // namespace trenazher::bank
