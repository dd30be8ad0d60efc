// The menu screen drawn from a bank's title: the bundled bank's screen is this drawing of its
// title, a longer title is drawn smaller, and a title that cannot be drawn says which and why.
#include "tools/bank/menu_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/cp866_text.h"
#include "testing/scratch_folder.h"
#include "tools/picture/canvas.h"
#include "tools/picture/menu_screen.h"

namespace trenazher::bank {
namespace {

namespace fs = std::filesystem;
using picture_tool::Canvas;

const picture_tool::MenuTitleNames kNames = {"TITLE", "SUBTITLE"};

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string bytesOf(const std::vector<std::uint8_t>& picture) {
  return {picture.begin(), picture.end()};
}

TEST(MenuTitle, TheSamplesTitleDrawsTheSamplesScreen) {
  const auto drawn =
      menuScreenOfTitle("ТРЕНАЖЕР", "Основы работы на персональном компьютере", kNames);
  ASSERT_TRUE(drawn) << drawn.error().message();
  EXPECT_EQ(bytesOf(*drawn), contents(fs::path(TRENAZHER_SOURCE_DIR) / "sample" / "tren.pic"))
      << "sample/tren.pic is no longer what its title draws";
}

// Where the title's letters (white) and the subtitle's (yellow) are in the band across the middle.
struct Ink {
  int left = 640, right = -1, top = 350, bottom = -1;
  void take(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

TEST(MenuTitle, ATitleIsDrawnAsLargeAsItFitsAndCentred) {
  const struct {
    const char* what;
    std::size_t letters;
    bool subtitle;
    int scale;
  } cases[] = {
      {"ShortThreeTimes", 8, true, 3},           {"TwentyFiveStillThreeTimes", 25, true, 3},
      {"TwentySixTwice", 26, true, 2},           {"ThirtyEightStillTwice", 38, false, 2},
      {"ThirtyNineAtTheFontsSize", 39, true, 1}, {"TheLongestAtTheFontsSize", 76, false, 1},
  };
  int inkRows = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string title;
    for (std::size_t i = 0; i < c.letters; ++i) title += "Ж";
    Canvas canvas;
    picture_tool::drawMenuScreen(canvas, testing::cp866(title),
                                 c.subtitle ? testing::cp866("5 класс") : "");
    Ink white, yellow;
    for (int y = 124; y <= 196; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        if (canvas.at(x, y) == picture_tool::kWhite) white.take(x, y);
        if (canvas.at(x, y) == picture_tool::kYellow) yellow.take(x, y);
      }
    }
    const int width = static_cast<int>(c.letters) * Canvas::kGlyphWidth * c.scale;
    EXPECT_LE(white.right - white.left + 1, width);
    EXPECT_GT(white.right - white.left + 1, width - Canvas::kGlyphWidth * c.scale);
    EXPECT_LE(std::abs(white.left + white.right - 639), Canvas::kGlyphWidth * c.scale);
    // The letter's rows of ink, each `scale` pixels high.
    const int height = white.bottom - white.top + 1;
    EXPECT_EQ(height % c.scale, 0) << height;
    if (inkRows < 0) inkRows = height / c.scale;
    EXPECT_EQ(height / c.scale, inkRows);
    if (c.subtitle) {
      EXPECT_GE(yellow.top, 174);  // under the title, which ends above it
      EXPECT_LT(white.bottom, yellow.top);
    } else {
      EXPECT_EQ(yellow.right, -1) << "a subtitle line drawn without a subtitle";
      EXPECT_LE(std::abs(white.top + white.bottom - (124 + 196)), 4) << "not in the band's middle";
    }
  }
}

TEST(MenuTitle, ATitleThatCannotBeDrawnSaysWhichAndWhy) {
  const std::string longest(76, 'x');
  const struct {
    const char* what;
    std::string title, subtitle, said;
  } cases[] = {
      {"Empty", "  ", "", "TITLE: is empty: the menu screen needs a title"},
      {"TitleTooLong", longest + "x", "",
       "TITLE: is 77 characters long; the menu screen takes 76 at most"},
      {"SubtitleTooLong", "Природа", longest + "yy",
       "SUBTITLE: is 78 characters long; the menu screen takes 76 at most"},
      {"NoLetterInTheFont", "Цена в €", "", "TITLE: "},
      {"ControlCharacterInTheSubtitle", "Природа", "a\tb", "SUBTITLE: control character"},
  };
  for (const auto& c : cases) {
    const auto drawn = menuScreenOfTitle(c.title, c.subtitle, kNames);
    ASSERT_FALSE(drawn) << c.what;
    EXPECT_EQ(drawn.error().message().rfind(c.said, 0), 0u)
        << c.what << ": " << drawn.error().message();
  }
  // The longest of each is drawn.
  EXPECT_TRUE(menuScreenOfTitle(longest, longest, kNames));
}

TEST(MenuTitle, AWordProcessorsTypographyIsDrawnInItsPlainForm) {
  const auto typed = menuScreenOfTitle("«Весна» — …", "", kNames);
  const auto plain = menuScreenOfTitle("\"Весна\" - ...", "", kNames);
  ASSERT_TRUE(typed && plain);
  EXPECT_EQ(*typed, *plain);
}

TEST(MenuTitle, TheScreenIsWrittenUnderTheNameTheTrainerFindsAndReplacedOnlyWhenAsked) {
  testing::ScratchFolder folder("menu-title");
  EXPECT_FALSE(hasMenuScreen(folder.path()));
  ASSERT_TRUE(writeMenuScreen(folder.path(), "Природа", "", kNames, false));
  EXPECT_TRUE(hasMenuScreen(folder.path()));

  fs::rename(folder.path() / "tren.pic", folder.path() / "TREN.PIC");
  const Status refused = writeMenuScreen(folder.path(), "Ботаника", "", kNames, false);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message().find("TREN.PIC: already exists"), std::string::npos)
      << refused.error().message();
  EXPECT_EQ(contents(folder.path() / "TREN.PIC"),
            bytesOf(*menuScreenOfTitle("Природа", "", kNames)));

  ASSERT_TRUE(writeMenuScreen(folder.path(), "Ботаника", "", kNames, true));
  EXPECT_EQ(contents(folder.path() / "TREN.PIC"),
            bytesOf(*menuScreenOfTitle("Ботаника", "", kNames)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "a second tren.pic beside the one the trainer finds, or a temporary file left";
  // Nothing is written when the title cannot be drawn.
  EXPECT_FALSE(writeMenuScreen(folder.path() / "new", "", "", kNames, true));
  EXPECT_FALSE(fs::exists(folder.path() / "new"));
}

}  // namespace
}  // namespace trenazher::bank
