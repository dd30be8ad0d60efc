#include "platform/presentation.h"

#include <gtest/gtest.h>

#include <ostream>

namespace trenazher::platform {

void PrintTo(const Presentation& p, std::ostream* out) {
  *out << "prescale " << p.prescaleX << "x" << p.prescaleY << ", target {" << p.target.x << ", "
       << p.target.y << ", " << p.target.w << ", " << p.target.h << "}"
       << (p.smooth ? ", smoothed" : ", sharp");
}

namespace {

struct GeometryCase {
  const char* name;
  int frameWidth, frameHeight, outputWidth, outputHeight;
  bool monitorShape;
  Presentation expected;
};

const GeometryCase kGeometry[] = {
    // The monitor's shape: whole factors covering the 4:3 target, then a small filtered step.
    {"EgaScreenAtScale1StretchesLinesOnly",
     640,
     350,
     640,
     480,
     true,
     {1, 2, {0, 0, 640, 480}, true}},
    {"EgaScreenAtScale2", 640, 350, 1280, 960, true, {2, 3, {0, 0, 1280, 960}, true}},
    {"VgaScreenAtScale1IsUnfiltered", 640, 480, 640, 480, true, {1, 1, {0, 0, 640, 480}, false}},
    {"VgaScreenAtScale2IsAnExactDouble",
     640,
     480,
     1280,
     960,
     true,
     {2, 2, {0, 0, 1280, 960}, false}},
    {"TwoHundredLineMode", 640, 200, 640, 480, true, {1, 3, {0, 0, 640, 480}, true}},
    {"EightyColumnText", 640, 400, 640, 480, true, {1, 2, {0, 0, 640, 480}, true}},
    {"FortyColumnTextDoublesColumns", 320, 400, 640, 480, true, {2, 2, {0, 0, 640, 480}, true}},
    {"WideOutputLetterboxesLeftAndRight",
     640,
     350,
     1920,
     1080,
     true,
     {3, 4, {240, 0, 1440, 1080}, true}},
    {"TallOutputLetterboxesTopAndBottom",
     640,
     350,
     800,
     1000,
     true,
     {2, 2, {0, 200, 800, 600}, true}},
    {"OddOutputKeepsTheShapeRoundingDown",
     640,
     350,
     641,
     481,
     true,
     {2, 2, {0, 0, 641, 480}, true}},
    {"HiDpiDrawableGetsItsOwnPixels", 640, 350, 2560, 1920, true, {4, 6, {0, 0, 2560, 1920}, true}},
    // Square pixels: whole multiples, unfiltered, unless the window is smaller than the screen.
    {"SquarePixelsAtScale1AreTheEmulatedPixels",
     640,
     350,
     640,
     350,
     false,
     {1, 1, {0, 0, 640, 350}, false}},
    {"SquarePixelsTakeTheLargestWholeMultipleCentred",
     640,
     350,
     1400,
     800,
     false,
     {2, 2, {60, 50, 1280, 700}, false}},
    {"SquarePixelsInATooSmallWindowShrinkFiltered",
     640,
     350,
     320,
     240,
     false,
     {1, 1, {0, 32, 320, 175}, true}},
    {"NoOutputDrawsNothing", 640, 350, 0, 0, true, {1, 1, {0, 0, 0, 0}, false}},
};

TEST(SdlPresentation, PictureGeometry) {
  for (const auto& c : kGeometry) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        presentationFor(c.frameWidth, c.frameHeight, c.outputWidth, c.outputHeight, c.monitorShape),
        c.expected);
  }
}

struct ScaleCase {
  const char* name;
  int usableWidth, usableHeight;
  bool monitorShape;
  int scale;
  Size window;
};

const ScaleCase kScales[] = {
    {"FullHdDesktopWithAPanel", 1920, 1053, true, 2, {1280, 960}},
    {"LaptopWithSevenHundredLines", 1366, 738, true, 1, {640, 480}},
    {"FourKDesktop", 3840, 2120, true, 4, {2560, 1920}},
    {"DesktopSmallerThanOneStepStillGetsOne", 600, 400, true, 1, {640, 480}},
    {"SquarePixelsFitBy350Lines", 2560, 1400, false, 3, {1920, 1050}},
    {"MonitorShapeOnTheSameDesktopFitsBy480Lines", 2560, 1400, true, 2, {1280, 960}},
};

TEST(SdlPresentation, DefaultWindowSize) {
  for (const auto& c : kScales) {
    SCOPED_TRACE(c.name);
    const int scale = defaultScale(c.usableWidth, c.usableHeight, 640, 350, c.monitorShape);
    EXPECT_EQ(scale, c.scale);
    const Size window = windowSize(scale, 640, 350, c.monitorShape);
    EXPECT_EQ(window.w, c.window.w);
    EXPECT_EQ(window.h, c.window.h);
  }
}

}  // namespace
}  // namespace trenazher::platform
