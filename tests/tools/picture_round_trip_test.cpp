// Pictures encoded by trenazher-picture come back from the trainer's own loaders pixel for
// pixel, in every mode, as screen and as question pictures.
#include <gtest/gtest.h>

#include <random>

#include "graphics/raster/emulated_adapter.h"
#include "graphics/video_modes.h"
#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"
#include "tools/picture/colours.h"
#include "tools/picture/encoder.h"
#include "tools/picture/examine.h"

namespace trenazher::picture_tool {
namespace {

// Stretches of one colour of random length, with single pixels among them, so that both long
// runs and literals of every length occur.
IndexedImage randomPicture(std::mt19937& random, int width, int height, int colours) {
  IndexedImage image(width, height);
  std::uniform_int_distribution<int> colour(0, colours - 1);
  // The pixels are filled as one sequence, so a stretch can carry on from the end of one row into
  // the next.
  std::uniform_int_distribution<int> stretch(1, 400);
  std::bernoulli_distribution noisy(0.4);
  std::size_t i = 0;
  while (i < image.pixels.size()) {
    const bool noise = noisy(random);
    // The last stretch is cut to the pixels that remain, so the inner loop cannot write past the
    // end.
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(stretch(random)), image.pixels.size() - i);
    const auto value = static_cast<std::uint8_t>(colour(random));
    for (std::size_t k = 0; k < n; ++k) {
      image.pixels[i++] = noise ? static_cast<std::uint8_t>(colour(random)) : value;
    }
  }
  return image;
}

// Each call gives a fresh adapter already set to the mode that the index selects in kModeTable.
// The index is not checked, so it must be within the table.
graphics::raster::EmulatedAdapter screenIn(int modeIndex) {
  graphics::raster::EmulatedAdapter adapter;
  adapter.rasterSetMode(graphics::kModeTable[static_cast<std::size_t>(modeIndex)].videoMode);
  return adapter;
}

// A clean file: the loaders read all of it and nothing else, and `info` finds no damage.
PictureReport expectClean(const std::vector<std::uint8_t>& file, std::uint32_t bytesRead) {
  // These are EXPECTs, not ASSERTs: a fatal assertion cannot be used in a function that returns a
  // value, and the report is wanted even after a mismatch.
  EXPECT_EQ(bytesRead, file.size());
  PictureReport report = examinePicture(file);
  EXPECT_EQ(report.damage, std::vector<std::string>{});
  return report;
}

TEST(PictureRoundTrip, ScreenPicturesInEveryMode) {
  // The fixed seed makes a failure repeatable. All trials draw from this one generator, so adding,
  // removing or skipping a draw changes every later picture.
  std::mt19937 random(1234);
  for (int modeIndex = 0; modeIndex <= 4; ++modeIndex) {
    const PictureMode& mode = kPictureModes[static_cast<std::size_t>(modeIndex)];
    for (int trial = 0; trial < 6; ++trial) {
      SCOPED_TRACE("mode index " + std::to_string(modeIndex) + ", trial " + std::to_string(trial));
      const IndexedImage image = randomPicture(random, mode.width, mode.height, mode.colours);
      // A background of 0 to 15 and a palette of 0 to 3. They are drawn and passed in every mode,
      // but compared with the screen only in mode index 0.
      const Mode0Colours colours{static_cast<std::uint8_t>(random() % 16),
                                 static_cast<std::uint8_t>(random() % 4)};
      const auto file = encodeScreenPicture(image, modeIndex, colours);

      auto adapter = screenIn(modeIndex);
      pictures::SequentialMemory source(file);
      const auto load =
          pictures::loadScreenPicture(adapter, static_cast<std::int16_t>(modeIndex), source);
      ASSERT_EQ(load.result, pictures::kScreenLoaded);
      EXPECT_EQ(expectClean(file, load.bytesRead).notes, std::vector<std::string>{});
      // Mismatches are counted, so a bad picture gives one failure rather than up to 224000 of
      // them at 640x350.
      int wrong = 0;
      for (int y = 0; y < mode.height; ++y) {
        for (int x = 0; x < mode.width; ++x) wrong += adapter.pixel(x, y) != image.at(x, y);
      }
      EXPECT_EQ(wrong, 0);
      if (modeIndex == 0) {
        // The pixel comparison sees colour indexes only, so a wrong background or palette would
        // pass it; the colours shown are therefore compared as RGB.
        const auto shown = adapter.shownPalette();
        const auto expected = modeColours(0, colours);
        for (std::size_t k = 0; k < 4; ++k)
          EXPECT_EQ(graphics::raster::toRgb(shown[k]), expected[k]);
      }
    }
  }
}

TEST(PictureRoundTrip, QuestionPicturesInEveryMode) {
  std::mt19937 random(5678);
  for (int modeIndex = 0; modeIndex <= 4; ++modeIndex) {
    const PictureMode& mode = kPictureModes[static_cast<std::size_t>(modeIndex)];
    const int step = modeIndex <= 1 ? 2 : 1;  // the lines of a row pair
    for (int trial = 0; trial < 12; ++trial) {
      SCOPED_TRACE("mode index " + std::to_string(modeIndex) + ", trial " + std::to_string(trial));
      // The widest pictures (255 bytes a row) need literals of 128; they are checked off the
      // screen's right edge too.
      const int bytes = trial == 0 ? 255 : 1 + static_cast<int>(random() % 60);
      const int width = bytes * mode.pixelsPerByte;
      // A whole number of row pairs, at most half the screen high. With 200 lines and a step of 2
      // that is 1 to 50 pairs, so 2 to 100 lines.
      const int height = step * (1 + static_cast<int>(random() % (mode.height / step / 2)));
      const IndexedImage image = randomPicture(random, width, height, mode.colours);
      const auto file = encodeQuestionPicture(image, modeIndex);
      // The left edge falls on a byte boundary. In a 640-wide mode with 8 pixels a byte, a picture
      // of 60 bytes is 480 wide and starts at 0 to 160 in steps of 8. One wider than the screen
      // gets 0, as max keeps the range from going negative.
      const int left = std::uniform_int_distribution<int>(
                           0, std::max(0, mode.width - width) / mode.pixelsPerByte)(random) *
                       mode.pixelsPerByte;
      const int top =
          std::uniform_int_distribution<int>(0, (mode.height - height) / step)(random) * step;

      auto adapter = screenIn(modeIndex);
      pictures::SequentialMemory source(file);
      const auto load = pictures::loadQuestionPicture(adapter, static_cast<std::int16_t>(modeIndex),
                                                      source, static_cast<std::int16_t>(left),
                                                      static_cast<std::int16_t>(top));
      ASSERT_EQ(load.result, pictures::kQuestionLoaded);
      expectClean(file, load.bytesRead);
      int wrong = 0;
      for (int y = 0; y < mode.height; ++y) {
        for (int x = 0; x < mode.width; ++x) {
          // Columns past the right edge are not compared, but if they wrapped onto other lines
          // they would show there as wrong pixels. Outside the picture the fresh screen must still
          // be 0.
          const bool inside = x >= left && x < left + width && y >= top && y < top + height;
          wrong += adapter.pixel(x, y) != (inside ? image.at(x - left, y - top) : 0);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// One row of RGB pixels with the index expected for each, in the same order, and the mode 0
// colours expected with them.
struct MappingCase {
  const char* name;
  int modeIndex;
  PictureKind kind;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  std::vector<std::uint8_t> indexes;
  Mode0Colours colours;
};

// Indexes count within what the mode can show: 0x0000AA is 1 among the 16 standard colours, but 0
// in the last case, where it becomes the background. In the second case 0xFF5050 is no standard
// colour and goes to 12, which is 0xFF5555.
const MappingCase kMappings[] = {
    {"StandardColoursKeepTheirNumbers",
     4,
     PictureKind::kScreen,
     {0x000000, 0x0000AA, 0xAA5500, 0xFFFFFF},
     {0, 1, 6, 15},
     {}},
    {"NearColoursGoToTheNearest",
     2,
     PictureKind::kQuestion,
     {0x101010, 0xF0F0F0, 0xFF5050, 0x00A0B0},
     {0, 15, 12, 3},
     {}},
    {"TwoColourModeIsBlackAndWhite",
     1,
     PictureKind::kScreen,
     {0x202020, 0xC0C0C0, 0x0000FF},
     {0, 1, 0},
     {}},
    {"Mode0QuestionTakesTheColoursOfAModeSwitch",
     0,
     PictureKind::kQuestion,
     {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
     {0, 1, 2, 3},
     {0, 1}},
    {"Mode0ScreenChoosesItsBackgroundAndPalette",
     0,
     PictureKind::kScreen,
     {0x0000AA, 0x55FF55, 0xFF5555, 0xFFFF55},
     {0, 1, 2, 3},
     {1, 2}},
};

TEST(PictureColours, MapToWhatTheModeShows) {
  for (const auto& c : kMappings) {
    SCOPED_TRACE(c.name);
    platform::PngImage png;
    png.width = static_cast<int>(c.pixels.size());
    png.height = 1;
    png.pixels = c.pixels;
    const MappedImage mapped = mapToMode(png, c.modeIndex, c.kind);
    EXPECT_EQ(mapped.image.pixels, c.indexes);
    // Compared in every case, so a mapping outside mode 0 must leave the colours at their
    // empty-brace values.
    EXPECT_EQ(mapped.colours.background, c.colours.background);
    EXPECT_EQ(mapped.colours.palette, c.colours.palette);
  }
}

}  // namespace
}  // namespace trenazher::picture_tool
