/*
 * Drives the loader of screen pictures and palette files with bytes built in memory, and checks
 * the result code, the raster calls in order and the count of bytes read. The helpers build a file
 * front to back, and padding depends on what is already in the vector, so the header has to go in
 * before a stream is appended. The last group of tests instead calls LOADHALO with files on disk
 * and reads the emulated adapter's memory and palette afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures/loaders.h"
#include "pictures/screen_picture.h"
#include "tests/pictures/recording_raster.h"
#include "tests/pictures/test_screen.h"

namespace trenazher::pictures {
namespace {

// A screen picture header: 7 bytes of tag, the kind, 2 spare bytes, the mode index, a spare byte.
std::vector<std::uint8_t> header(std::uint8_t kind, std::uint8_t modeIndex) {
  return {'T', 'R', 'E', 'N', 'P', 'I', 'C', kind, 0, 0, modeIndex, 0};
}

// A plane stream: a literal of one byte and an end marker, padded to the end of its block.
void appendPlane(std::vector<std::uint8_t>& file, std::uint8_t value) {
  file.insert(file.end(), {std::uint8_t{0x01}, value, std::uint8_t{0x00}});
  // After a 12-byte header the 3 bytes end at 15 and 497 bytes of padding reach 512; a later
  // stream starts on a block boundary and takes 509.
  padBlock(file);
}

std::vector<std::uint8_t> fourPlanes(std::vector<std::uint8_t> file) {
  for (int k = 0; k < 4; ++k) appendPlane(file, static_cast<std::uint8_t>(0xA1 + k));
  return file;
}

struct HeaderCase {
  const char* name;
  std::int16_t modeIndex;
  std::vector<std::uint8_t> file;
  int result;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderCase; without it a failure would dump the raw bytes of the case.
void PrintTo(const HeaderCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<std::uint8_t> followedBy(std::vector<std::uint8_t> bytes,
                                     std::initializer_list<std::uint8_t> more) {
  bytes.insert(bytes.end(), more);
  return bytes;
}

// The file length picks the check that fails. Cut to 7 bytes, the kind at offset 7 is missing; cut
// to 10, the mode at offset 10 is missing, which counts as another mode and not as unreadable; cut
// to 11, the mode matches but the last header byte is missing. The mode 0 file has 12 + 3 = 15
// bytes, one short of the 16 that come before its picture.
const HeaderCase kHeaders[] = {
    {"EmptyFileIsNoScreenPicture", 4, {}, kNotScreenPicture},
    {"FileEndingBeforeByte7IsNoScreenPicture", 4, cut(header(1, 4), 7), kNotScreenPicture},
    {"KindByte0IsNoScreenPicture", 4, fourPlanes(header(0, 4)), kNotScreenPicture},
    {"KindByte2IsNoScreenPicture", 4, fourPlanes(header(2, 4)), kNotScreenPicture},
    {"KindCheckedBeforeMode", 3, fourPlanes(header(0, 4)), kNotScreenPicture},
    {"MadeForMode4RefusedInMode3", 3, fourPlanes(header(1, 4)), kScreenOtherMode},
    {"FileEndingWithinBytes8To10IsAnotherMode", 4, cut(header(1, 4), 10), kScreenOtherMode},
    {"FileEndingBeforeByte11", 4, cut(header(1, 4), 11), kScreenUnreadable},
    {"Mode0FileEndingWithinBytes12To15SetsNoPalette", 0, followedBy(header(1, 0), {0x13, 0, 0}),
     kScreenUnreadable},
};

class ScreenHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ScreenHeader, IsRefusedBeforeAnythingIsDrawn) {
  const HeaderCase& c = GetParam();
  RecordingRaster raster;
  SequentialMemory file(c.file);
  EXPECT_EQ(loadScreenPicture(raster, c.modeIndex, file).result, c.result);
  EXPECT_EQ(raster.calls, std::vector<Recorded>{});
}

INSTANTIATE_TEST_SUITE_P(Refusals, ScreenHeader, ::testing::ValuesIn(kHeaders),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ScreenPicture, PlanesGetMasks1248InTurnAndTheLastStays) {
  RecordingRaster raster;
  // Kind 21 loads just as the kind 1 of the other tests does, so 1 is not the only kind accepted.
  const auto bytes = fourPlanes(header(21, 4));
  SequentialMemory file(bytes);
  const ScreenPictureLoad load = loadScreenPicture(raster, 4, file);
  EXPECT_EQ(load.result, kScreenLoaded);
  // Each mask precedes the bytes of its stream, each stream starts again at display offset 0, and
  // no call after mask 8 puts the mask back.
  EXPECT_EQ(raster.calls,
            (std::vector<Recorded>{writePlanes(1), planeByte(0, 0xA1), writePlanes(2),
                                   planeByte(0, 0xA2), writePlanes(4), planeByte(0, 0xA3),
                                   writePlanes(8), planeByte(0, 0xA4)}));
  EXPECT_EQ(load.bytesRead, 2048u);  // p starts at 12: every stream ends in its own block
}

TEST(ScreenPicture, PlaneStreamAt29000BytesIsFollowedAtOnceByTheNext) {
  std::vector<std::uint8_t> bytes = header(1, 4);
  // 228 x 127 = 28956 bytes, and 0xAC - 0x80 = 44 more make 29000. The 458 stream bytes end at
  // file offset 470, in the middle of a block.
  for (int n = 0; n < 228; ++n) bytes.insert(bytes.end(), {0xFF, 0x01});
  bytes.insert(bytes.end(), {0xAC, 0x01});  // 29000 bytes written, no end marker
  // The next stream starts at 470. Were the rest of the block dropped as after an end marker, the
  // 42 bytes up to 512 would go, and the literal for plane 1 with them.
  for (int k = 0; k < 3; ++k) appendPlane(bytes, static_cast<std::uint8_t>(0xA1 + k));
  RecordingRaster raster;
  SequentialMemory file(bytes);

  const ScreenPictureLoad load = loadScreenPicture(raster, 4, file);

  EXPECT_EQ(load.result, kScreenLoaded);
  EXPECT_EQ(load.streams[0].end, StreamEnd::kLimit);
  const std::vector<Recorded> tail(raster.calls.end() - 6, raster.calls.end());
  EXPECT_EQ(tail, (std::vector<Recorded>{writePlanes(2), planeByte(0, 0xA1), writePlanes(4),
                                         planeByte(0, 0xA2), writePlanes(8), planeByte(0, 0xA3)}));
  EXPECT_EQ(load.bytesRead, bytes.size());
}

struct Mode0Case {
  const char* name;
  // The high hex digit is the group g and the low one picks the background: 0x13 with selector 0
  // gives 1 * 2 + 0 = 2 and colour 3, cyan; 0xF7 with selector 200 gives 15 * 2 + 200 = 230 and
  // colour 7.
  std::uint8_t colorByte;
  std::uint8_t selector;
  std::uint32_t palette;
  graphics::raster::ColorValue background;
};

// Palette number g * 2 + s goes to the raster unchanged; the background is a standard colour.
const Mode0Case kMode0[] = {
    {"Group1Selector0IsPalette2OnCyan", 0x13, 0, 2, graphics::raster::colorValue(0, 42, 42)},
    {"NumberIsNotRangeChecked", 0xF7, 200, 230, graphics::raster::colorValue(42, 42, 42)},
};

TEST(ScreenPicture, Mode0SetsPaletteAndBackgroundBeforeThePicture) {
  for (const auto& c : kMode0) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = header(1, 0);
    bytes.insert(bytes.end(), {c.colorByte, 0xEE, c.selector, 0xEE,  // bytes 12 to 15
                               0x01, 0x5A, 0x00});                   // p = 16: literal, marker
    padBlock(bytes);
    RecordingRaster raster;
    SequentialMemory file(bytes);
    const ScreenPictureLoad load = loadScreenPicture(raster, 0, file);
    EXPECT_EQ(load.result, kScreenLoaded);
    EXPECT_EQ(raster.calls, (std::vector<Recorded>{{Call::kSelectPalette, c.palette},
                                                   {Call::kBackground, c.background},
                                                   screenByte(0, 0x5A)}));
    EXPECT_EQ(load.bytesRead, 512u);
  }
}

TEST(ScreenPicture, Mode1IgnoresBytes12To15) {
  std::vector<std::uint8_t> bytes = header(1, 1);
  // Offsets 12 to 15 are passed over and the stream still starts at 16, where 0x81 is a run of one
  // 0x5A. Read from 12, the 0x13 would be a literal of 19 bytes.
  bytes.insert(bytes.end(), {0x13, 0x13, 0x13, 0x13, 0x81, 0x5A, 0x00});
  padBlock(bytes);
  RecordingRaster raster;
  SequentialMemory file(bytes);
  EXPECT_EQ(loadScreenPicture(raster, 1, file).result, kScreenLoaded);
  EXPECT_EQ(raster.calls, std::vector<Recorded>{screenByte(0, 0x5A)});
}

TEST(ScreenPicture, FileEndingInsideAStreamKeepsWhatWasDrawn) {
  std::vector<std::uint8_t> bytes = fourPlanes(header(1, 4));
  bytes.resize(512 + 2);  // plane 1: the literal's control byte and its byte, no marker
  RecordingRaster raster;
  SequentialMemory file(bytes);
  const ScreenPictureLoad load = loadScreenPicture(raster, 4, file);
  EXPECT_EQ(load.result, kScreenUnreadable);
  EXPECT_EQ(raster.writes(), (std::vector<Recorded>{planeByte(0, 0xA1), planeByte(0, 0xA2)}));
  // The stream that was cut short is counted along with the finished one; planes 2 and 3 are not
  // started.
  EXPECT_EQ(load.streamCount, 2);
}

TEST(ScreenPicture, FileEndingAmongTheBytesAfterTheLastMarkerIsComplete) {
  std::vector<std::uint8_t> bytes = fourPlanes(header(1, 4));
  // Leaves 1539 bytes: the literal and marker of the fourth stream at 1536 to 1538, without the
  // 509 bytes of padding. Once the marker is read, missing padding does not turn the result into
  // kScreenUnreadable.
  bytes.resize(3 * 512 + 3);
  RecordingRaster raster;
  SequentialMemory file(bytes);
  EXPECT_EQ(loadScreenPicture(raster, 4, file).result, kScreenLoaded);
  EXPECT_EQ(raster.writes().size(), 4u);
}

// The palette file: 40 bytes, then red, green, blue of each entry as a level code and a byte that
// is not looked at.
std::vector<std::uint8_t> paletteFile(const std::vector<std::array<std::uint8_t, 3>>& levels) {
  // 0x55 is itself a valid level code, so a reader that took these 40 bytes for levels would give
  // 16 where other values are expected.
  std::vector<std::uint8_t> bytes(40, 0x55);
  for (const auto& entry : levels) {
    for (std::uint8_t code : entry) bytes.insert(bytes.end(), {code, 0xFF});
  }
  return bytes;
}

TEST(PaletteFile, LevelCodesGiveComponents) {
  // 0x00, 0x55, 0xAA and 0xFF give 0, 16, 32 and 48. Entry 1 has two codes outside these, 0x80 and
  // 0x01, and both give 0.
  std::vector<std::array<std::uint8_t, 3>> levels(16, {0x00, 0x55, 0xAA});
  levels[1] = {0xFF, 0x80, 0x01};
  levels[15] = {0xAA, 0xFF, 0x55};
  const auto bytes = paletteFile(levels);
  ASSERT_EQ(bytes.size(), kPaletteFileBytes);
  RecordingRaster raster;
  SequentialMemory file(bytes);
  loadPaletteFile(raster, file);
  ASSERT_EQ(raster.calls.size(), 16u);
  EXPECT_EQ(raster.calls[0], (Recorded{Call::kRemap, 0, graphics::raster::colorValue(0, 16, 32)}));
  EXPECT_EQ(raster.calls[1], (Recorded{Call::kRemap, 1, graphics::raster::colorValue(48, 0, 0)}));
  EXPECT_EQ(raster.calls[14],
            (Recorded{Call::kRemap, 14, graphics::raster::colorValue(0, 16, 32)}));
  EXPECT_EQ(raster.calls[15],
            (Recorded{Call::kRemap, 15, graphics::raster::colorValue(32, 48, 16)}));
}

TEST(PaletteFile, MissingLevelCodesGive0) {
  auto bytes = paletteFile({{0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}});
  bytes.push_back(0xFF);  // entry 2: red only
  RecordingRaster raster;
  SequentialMemory file(bytes);
  loadPaletteFile(raster, file);
  // There are still 16 calls although the 53-byte file ends in entry 2: the entries past its end
  // are set to black rather than left as they were.
  ASSERT_EQ(raster.calls.size(), 16u);
  EXPECT_EQ(raster.calls[1], (Recorded{Call::kRemap, 1, graphics::raster::colorValue(48, 48, 48)}));
  EXPECT_EQ(raster.calls[2], (Recorded{Call::kRemap, 2, graphics::raster::colorValue(48, 0, 0)}));
  EXPECT_EQ(raster.calls[3], (Recorded{Call::kRemap, 3, 0}));
}

// LOADHALO as the application calls it, with files on disk.
class Loadhalo : public ::testing::Test {
 protected:
  // Must stay above the two names: members are initialised in the order declared, and both files
  // are written through it.
  TempFolder folder;
  std::string picture4 = folder.write("tren.pic", fourPlanes(header(1, 4)));
  std::string palette = folder.write(
      "tren.pal", paletteFile(std::vector<std::array<std::uint8_t, 3>>(16, {0xFF, 0x00, 0x00})));
};

TEST_F(Loadhalo, BadCallsAreRefusedWithoutOpeningTheFile) {
  struct Case {
    const char* name;
    int modeIndex;
    std::vector<graphics::Value> arguments;
  };
  const Case cases[] = {
      {"NoArgument", 4, {}},
      {"ThreeArguments", 4, {picture4, palette, palette}},
      {"NumberAsFileName", 4, {4}},
      {"Mode5", 5, {picture4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen screen(c.modeIndex);
    EXPECT_EQ(screen.call(LOADHALO, c.arguments), graphics::Value(kScreenBadCall));
    EXPECT_EQ(screen.adapter.plane(0)[0], 0);
  }
  TestScreen text(4);
  text.module.state().modeIndex = -1;  // as after SETTMODE
  EXPECT_EQ(text.call(LOADHALO, {picture4}), graphics::Value(kScreenBadCall));
}

TEST_F(Loadhalo, FileThatCannotBeOpened) {
  TestScreen screen(4);
  EXPECT_EQ(screen.call(LOADHALO, {folder.name("missing.pic")}),
            graphics::Value(kScreenUnreadable));
  // An empty name gives the path of the folder itself, so the argument is a text as required but
  // names a directory: unreadable, not a bad call.
  EXPECT_EQ(screen.call(LOADHALO, {folder.name("")}), graphics::Value(kScreenUnreadable));
}

TEST_F(Loadhalo, PaletteFileOnlyAsASecondTextInThe16ColourModes) {
  const auto red = graphics::raster::colorValue(48, 0, 0);
  {
    TestScreen screen(4);
    EXPECT_EQ(screen.call(LOADHALO, {picture4, palette}), graphics::Value(kScreenLoaded));
    EXPECT_EQ(screen.adapter.plane(3)[0], 0xA4);
    EXPECT_EQ(screen.adapter.palette()[9], red);
    EXPECT_EQ(screen.adapter.writePlanes(), 8);
  }
  {
    TestScreen screen(4);
    EXPECT_EQ(screen.call(LOADHALO, {picture4, 7}), graphics::Value(kScreenLoaded));
    EXPECT_EQ(screen.adapter.palette(), graphics::raster::kStandardColors);
  }
  {
    TestScreen screen(4);
    // A palette file that cannot be opened changes neither the result nor the colours; the result
    // of the picture stands.
    EXPECT_EQ(screen.call(LOADHALO, {picture4, folder.name("missing.pal")}),
              graphics::Value(kScreenLoaded));
    EXPECT_EQ(screen.adapter.palette(), graphics::raster::kStandardColors);
  }
  {
    std::vector<std::uint8_t> bytes = header(1, 1);
    // Four unused bytes at 12 to 15, then literal and marker at 16 to 18. The file stops right
    // after the marker with no padding and still counts as loaded.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0x01, 0xF0, 0x00});
    const std::string picture1 = folder.write("mode1.pic", bytes);
    TestScreen screen(1);
    EXPECT_EQ(screen.call(LOADHALO, {picture1, palette}), graphics::Value(kScreenLoaded));
    EXPECT_EQ(screen.adapter.screenMemory()[0], 0xF0);
    EXPECT_EQ(screen.adapter.palette(), graphics::raster::kStandardColors);
  }
}

// Names relative to the bank's folder are found as DOS finds them, the palette file's too.
TEST_F(Loadhalo, PictureAndPaletteFoundIgnoringLetterCase) {
  std::filesystem::rename(picture4, folder.name("Tren.PIC"));
  std::filesystem::rename(palette, folder.name("TREN.pal"));
  TestScreen screen(4);
  const graphics::Value result = screen.call(LOADHALO, {"tren.pic", "Tren.Pal"}, folder.name(""));
  EXPECT_EQ(result, graphics::Value(kScreenLoaded));
  EXPECT_EQ(screen.adapter.plane(3)[0], 0xA4);
  EXPECT_EQ(screen.adapter.palette()[9], graphics::raster::colorValue(48, 0, 0));
}

}  // namespace
}  // namespace trenazher::pictures
