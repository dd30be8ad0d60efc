#include "platform/presentation.h"

#include <gtest/gtest.h>

#include <ostream>

namespace trenazher::platform {

void PrintTo(const Presentation& p, std::ostream* out) {
  *out << "prescale " << p.prescaleX << "x" << p.prescaleY << ", target {" << p.target.x << ", "
       << p.target.y << ", " << p.target.w << ", " << p.target.h << "}"
       << (p.smooth ? ", smoothed" : ", sharp");
}

void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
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

// Desktops as SDL reports their usable area: the whole screen less a 27-pixel panel, with a
// window manager that tells a 30-pixel title bar (and edges), or tells nothing.
constexpr int kPanel = 27;
constexpr Borders kFrame{30, 0, 0, 0};
constexpr Borders kEdged{30, 1, 1, 1};
constexpr Borders kUntold{};
constexpr Borders kOpenbox{20, 1, 5, 1};

struct FitCase {
  const char* name;
  int usableWidth, usableHeight;
  Borders borders;
  bool monitorShape;
  Size window;
};

const FitCase kFits[] = {
    // Twice 640 x 480 or more: whole multiples, which the picture fills sharpest.
    {"SxgaTakesTwiceTheMonitor", 1280, 1024 - kPanel, kFrame, true, {1280, 960}},
    {"FullHdStaysAtTwiceRatherThanAnOddSize", 1920, 1080 - kPanel, kFrame, true, {1280, 960}},
    {"QhdHasNoRoomForThreeTimes", 2560, 1440 - kPanel, kFrame, true, {1280, 960}},
    {"FourKTakesFourTimes", 3840, 2160 - kPanel, kFrame, true, {2560, 1920}},
    {"HiDpiFourKAt200PercentCountsInPoints", 1920, 1080 - kPanel, kFrame, true, {1280, 960}},
    {"ExactlyTwiceFitsWhenNothingIsToldOfTheFrame", 1280, 960, kUntold, true, {1280, 960}},
    {"TheFrameIsLeftOutOfTheArea", 1282, 991, kEdged, true, {1280, 960}},
    // Less than twice: as large as fits, in the 4:3 shape.
    {"SvgaFitsByItsHeight", 800, 600 - kPanel, kFrame, true, {724, 543}},
    {"XgaFitsByItsHeight", 1024, 768 - kPanel, kFrame, true, {948, 711}},
    {"WideLaptopFitsByItsHeight", 1366, 768 - kPanel, kFrame, true, {948, 711}},
    // A title bar of 20 and edges of 1 and 5 (openbox), no panel: 768 lines would not fit.
    {"WideLaptopLeavesRoomForTheTitleBar", 1366, 768, kOpenbox, true, {990, 743}},
    {"XgaLeavesRoomForTheTitleBar", 1024, 768, kOpenbox, true, {990, 743}},
    {"WideEdgesNarrowTheWindow", 1000, 768, Borders{20, 40, 5, 40}, true, {920, 690}},
    {"OneLineShortOfTwiceIsNotTwice", 1280, 959, kUntold, true, {1278, 959}},
    {"DesktopSmallerThanTheMonitorShrinks", 640, 480 - kPanel, kFrame, true, {564, 423}},
    {"NoUsableAreaFallsBackToOnce", 0, 0, kUntold, true, {640, 480}},
    // Square pixels: whole multiples of 640 x 350 only.
    {"SquarePixelsFitBy350Lines", 2560, 1440 - kPanel, kFrame, false, {1920, 1050}},
    {"SquarePixelsOnALaptopAtOnce", 1366, 768 - kPanel, kFrame, false, {1280, 700}},
    {"SquarePixelsNeverBelowOnce", 600, 400, kFrame, false, {640, 350}},
};

TEST(SdlPresentation, DefaultWindowFitsTheDesktop) {
  for (const auto& c : kFits) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fittingWindowSize(c.usableWidth, c.usableHeight, c.borders, 640, 350, c.monitorShape),
              c.window);
  }
}

// Where the window goes: its inside, so that it and its frame sit centred in the usable area,
// below a panel at the top and on a second screen to the right.
TEST(SdlPresentation, DefaultWindowSitsInTheUsableArea) {
  const struct {
    const char* name;
    Rect usable;
    Borders borders;
    bool monitorShape;
    Rect window;
  } cases[] = {
      {"TitleBarBelowTheScreensTop", {0, 0, 1366, 768}, kOpenbox, true, {188, 20, 990, 743}},
      {"BelowAPanelAtTheTop", {0, 27, 1366, 741}, kOpenbox, true, {206, 47, 954, 716}},
      {"NoFrameOnABareServer", {0, 0, 1366, 768}, kUntold, true, {171, 0, 1024, 768}},
      {"OnTheSecondScreen", {1920, 0, 1280, 1024}, kFrame, true, {1920, 47, 1280, 960}},
      // Square pixels never go below once: the frame's corner stays on the area.
      {"TooLargeKeepsTheFrameOnTheArea", {0, 0, 600, 370}, kFrame, false, {0, 30, 640, 350}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fittingWindow(c.usable, c.borders, 640, 350, c.monitorShape), c.window);
  }
}

}  // namespace
}  // namespace trenazher::platform
