/*
 * Checks the switching of display modes and the state that outlives it, against an emulated
 * adapter set up from a preset. SETGRMODE tests its index against what the adapter allows, then
 * sets the mode and records the index and screen size in the module's state. SETTMODE goes back to
 * text, and GYMAX reads the recorded height. The last tests call probeAdapter directly with raw
 * BIOS answers, from which the adapter's kind, memory and best mode follow.
 */
#include "graphics/video_modes.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/raster/emulated_adapter.h"

namespace trenazher::graphics {
namespace {

struct Fixture {
  explicit Fixture(raster::AdapterPreset preset = {})
      : adapter(preset), module(adapter, adapter, keys) {}
  Value call(Value (*function)(GraphicsModule&, const Arguments&), std::vector<Value> values) {
    return function(module, Arguments(values));
  }
  // Members are constructed in the order of declaration, so the module comes last: it is built
  // from the adapter and the keys.
  NoKeys keys;
  raster::EmulatedAdapter adapter;
  GraphicsModule module;
};

// The highest mode index each adapter allows.
struct PresetCase {
  const char* preset;
  int highestIndex;
};

// Indexes -1 and 6 lie just outside the table of six modes, so both of its ends are tested for
// each preset.
TEST(SetGrMode, EveryPresetAgainstEveryIndex) {
  const PresetCase cases[] = {{"vga", 5},           {"vga-mono", 1},      {"ega-enhanced", 4},
                              {"ega-colour-14", 3}, {"ega-colour-13", 2}, {"ega-mono", 1},
                              {"none", 1}};
  // The tables below are indexed by mode index. Index 4 is video mode 16 with 640 x 350 pixels,
  // and its 25 rows of 14 lines fill the 350.
  const int rows[] = {25, 25, 25, 25, 25, 30};
  const int widths[] = {320, 640, 320, 640, 640, 640};
  const int heights[] = {200, 200, 200, 200, 350, 480};
  const int videoModes[] = {4, 6, 13, 14, 16, 18};
  const int cellHeights[] = {8, 8, 8, 8, 14, 16};
  for (const auto& c : cases) {
    for (int index = -1; index <= 6; ++index) {
      SCOPED_TRACE(std::string(c.preset) + " index " + std::to_string(index));
      // A new adapter for each pair, so a refusal is seen from the starting text mode 3 and not
      // from the mode of the pair before.
      Fixture f(*raster::findAdapterPreset(c.preset));
      const Value result = f.call(SETGRMODE, {index});
      const bool allowed = index >= 0 && index <= c.highestIndex;
      if (allowed) {
        EXPECT_EQ(result, Value(rows[index]));
        EXPECT_EQ(f.module.state().modeIndex, index);
        EXPECT_EQ(f.module.state().screenWidth, widths[index]);
        EXPECT_EQ(f.module.state().screenHeight, heights[index]);
        EXPECT_EQ(f.adapter.mode(), videoModes[index]);
        EXPECT_EQ(f.adapter.rasterQueryConfig().cellHeight, cellHeights[index]);
      } else {
        EXPECT_EQ(result, Value(-1));
        EXPECT_EQ(f.module.state().modeIndex, -1);
        EXPECT_EQ(f.module.state().screenHeight, 0);
        EXPECT_EQ(f.adapter.mode(), 3) << "a refused index must not touch the display";
      }
    }
  }
}

// After an accepted mode, a refusal sets only the index to -1. The height stays 200 and the
// picture stays too, so the size alone does not tell whether the last call succeeded.
TEST(SetGrMode, RefusedIndexKeepsTheScreenAndItsSize) {
  Fixture f(*raster::findAdapterPreset("ega-colour-14"));
  ASSERT_EQ(f.call(SETGRMODE, {3}), Value(25));
  f.adapter.rasterSetColor(9);
  f.adapter.rasterRectangle(raster::FillStyle::kFilled, 0, 0, 9, 9);
  EXPECT_EQ(f.call(SETGRMODE, {4}), Value(-1));
  EXPECT_EQ(f.module.state().modeIndex, -1);
  EXPECT_EQ(f.module.state().screenHeight, 200);
  EXPECT_EQ(f.adapter.pixel(5, 5), 9);
}

// Both kinds of refusal return -1 but leave different states. Arguments of the wrong type or count
// leave the mode index at 0, while a number that names no allowed mode sets it to -1. 65540 is
// 65536 + 4 and so selects index 4.
TEST(SetGrMode, ArgumentRules) {
  struct Case {
    const char* name;
    std::vector<Value> arguments;
    Value result;
    int modeIndexAfter;
  };
  const Case cases[] = {
      {"fraction dropped", {2.9}, 25, 2},    {"low 16 bits kept", {65540}, 25, 4},
      {"text refused", {"4"}, -1, 0},        {"no argument", {}, -1, 0},
      {"two arguments", {4, 4}, -1, 0},      {"negative index", {-1}, -1, -1},
      {"index past the table", {6}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    EXPECT_EQ(f.call(SETGRMODE, c.arguments), c.result);
    EXPECT_EQ(f.module.state().modeIndex, c.modeIndexAfter);
  }
}

// The result is the height in pixels, not the last line: 350 and not 349. It is 0 before the first
// graphics mode and stays at 480 after the return to text.
TEST(GraphicsState, GymaxFollowsTheLastGraphicsMode) {
  Fixture f;
  EXPECT_EQ(f.call(GYMAX, {}), Value(0));
  EXPECT_EQ(f.call(SETGRMODE, {4}), Value(25));
  EXPECT_EQ(f.call(GYMAX, {"ignored", 1}), Value(350));
  EXPECT_EQ(f.call(SETGRMODE, {5}), Value(30));
  EXPECT_EQ(f.call(GYMAX, {}), Value(480));
  EXPECT_EQ(f.call(SETTMODE, {3}), Value(-1));
  EXPECT_EQ(f.adapter.mode(), 3);
  EXPECT_EQ(f.call(GYMAX, {}), Value(480));
  EXPECT_EQ(f.module.state().screenWidth, 640);
}

// Wrong arguments return the mode index still in force, 4 here, and a switch to text returns -1.
// Modes 1 and 3 are taken as given. 7 and 2.5, cut to 2, end in mode 0.
TEST(SetTMode, ModesAndArguments) {
  Fixture f;
  ASSERT_EQ(f.call(SETGRMODE, {4}), Value(25));
  EXPECT_EQ(f.call(SETTMODE, {}), Value(4)) << "wrong arguments switch nothing";
  EXPECT_EQ(f.adapter.mode(), 16);
  EXPECT_EQ(f.call(SETTMODE, {"3"}), Value(4));
  EXPECT_EQ(f.call(SETTMODE, {7}), Value(-1));
  EXPECT_EQ(f.adapter.mode(), 0);
  EXPECT_EQ(f.call(SETTMODE, {1}), Value(-1));
  EXPECT_EQ(f.adapter.mode(), 1);
  EXPECT_EQ(f.call(SETTMODE, {2.5}), Value(-1));
  EXPECT_EQ(f.adapter.mode(), 0);
}

TEST(GClear, BlackensPaletteEntryZeroAndEveryPixel) {
  Fixture f;
  ASSERT_EQ(f.call(SETGRMODE, {4}), Value(25));
  // Entry 0 is made red first, otherwise a palette that was black already would pass the check.
  f.adapter.rasterRemapPalette(0, raster::colorValue(63, 0, 0));
  f.adapter.rasterSetColor(12);
  f.adapter.rasterRectangle(raster::FillStyle::kFilled, 0, 0, 639, 349);
  EXPECT_EQ(f.call(GCLEAR, {1, 2, 3}), Value());
  EXPECT_EQ(f.adapter.palette()[0], 0u);
  // A grid of samples, every fifth pixel of every seventh line, stands for the whole screen.
  for (int y = 0; y < 350; y += 7) {
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(f.adapter.pixel(x, y), 0) << x << "," << y;
  }
}

// The memory code from the BIOS call must match bits 5 and 6 of the info byte: 0x60 holds 3, which
// is 256 KB, while 0x40 holds 2 and contradicts the 3 beside it. Bit 1 must match the monochrome
// flag in the same way, and bit 3 marks an adapter that is not active. A contradiction gives 0 and
// leaves the kinds and best mode at 0.
TEST(ProbeAdapter, RawInputs) {
  struct Case {
    const char* name;
    raster::AdapterPreset preset;
    std::uint16_t result;
    char adapterKind;
    char monitorKind;
    std::uint8_t bestMode;
  };
  auto preset = [](std::uint8_t info, std::uint8_t bh, std::uint8_t bl, std::uint8_t cl, bool vga) {
    return raster::AdapterPreset{"raw", info, true, bh, bl, cl, vga, 18};
  };
  const Case cases[] = {
      {"VGA colour, 256 KB", preset(0x60, 0, 3, 9, true), 256, 'V', 'H', 18},
      {"EGA 64 KB, switch 0", preset(0x00, 0, 0, 0, false), 64, 'E', 'C', 13},
      {"EGA 128 KB, switch 2", preset(0x20, 0, 1, 2, false), 128, 'E', 'C', 14},
      {"VGA monochrome keeps mode 15", preset(0x62, 1, 3, 4, true), 256, 'V', 'M', 15},
      {"EGA not the active display", preset(0x68, 0, 3, 9, false), 0, 0, 0, 0},
      {"memory code disagrees with the BIOS byte", preset(0x40, 0, 3, 9, false), 0, 0, 0, 0},
      {"monochrome flag disagrees", preset(0x60, 1, 3, 9, false), 0, 0, 0, 0},
      {"switch setting above 11", preset(0x60, 0, 3, 12, false), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    raster::EmulatedAdapter adapter(c.preset);
    AdapterInfo info;
    EXPECT_EQ(probeAdapter(adapter, info), c.result);
    EXPECT_EQ(info.adapterKind, c.adapterKind);
    EXPECT_EQ(info.monitorKind, c.monitorKind);
    EXPECT_EQ(info.bestMode, c.bestMode);
  }
}

TEST(ProbeAdapter, NoAnswerFromTheBios) {
  raster::EmulatedAdapter adapter(*raster::findAdapterPreset("none"));
  AdapterInfo info;
  EXPECT_EQ(probeAdapter(adapter, info), 0);
  // With no adapter found the level is 1, the same highest index that the preset "none" allows in
  // SETGRMODE.
  EXPECT_EQ(adapterLevel(0, info), 1);
}

}  // namespace
}  // namespace trenazher::graphics
