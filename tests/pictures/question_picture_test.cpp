/*
 * Checks how a question picture is placed, unpacked and refused, by comparing the exact raster
 * calls and the number of file bytes consumed. The tests build small files in memory, load them
 * through a recording raster and compare its list with one written by hand, so clipped or repeated
 * writes cannot hide. Placement limits are also checked directly, without a file. The last test
 * goes through the LOADPIC call itself and looks at the resulting display memory, covering
 * argument conversion as well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pictures/loaders.h"
#include "pictures/question_picture.h"
#include "tests/pictures/recording_raster.h"
#include "tests/pictures/test_screen.h"

namespace trenazher::pictures {
namespace {

// "CGr", the mode index, a spare byte, B, H low byte first, then the rows.
std::vector<std::uint8_t> questionFile(std::uint8_t modeIndex, std::uint8_t width,
                                       std::uint16_t height,
                                       const std::vector<std::uint8_t>& rows) {
  // The header takes 8 bytes, which is why a picture refused for its position has consumed exactly
  // 8. The spare byte is set to 0xEE, so a loader that demanded zero there would fail the good
  // cases.
  const std::uint8_t header[] = {'C',
                                 'G',
                                 'r',
                                 modeIndex,
                                 0xEE,
                                 width,
                                 static_cast<std::uint8_t>(height & 0xFF),
                                 static_cast<std::uint8_t>(height >> 8)};
  std::vector<std::uint8_t> file(std::begin(header), std::end(header));
  for (std::uint8_t byte : rows) file.push_back(byte);
  return file;
}

std::vector<Recorded> join(std::initializer_list<std::vector<Recorded>> parts) {
  std::vector<Recorded> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Consecutive screen-memory writes of `count` bytes from `offset`; `step` 1 counts the values up.
std::vector<Recorded> screenBytes(std::uint32_t offset, std::uint32_t count, std::uint8_t value,
                                  int step = 0) {
  std::vector<Recorded> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The value wraps at 256 through the cast; with step 1 from 0 it follows the bytes of
    // literal128.
    out.push_back(screenByte(offset + i, static_cast<std::uint8_t>(value + step * int(i))));
  }
  return out;
}

// In picture rows control byte 128 introduces a literal of 128 bytes, so this packet takes 129
// bytes of the file. In screen streams the same byte is only a filler.
std::vector<std::uint8_t> literal128() {
  std::vector<std::uint8_t> bytes = {0x80};
  for (int i = 0; i < 128; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

std::vector<std::uint8_t> joinBytes(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct PlacementCase {
  const char* name;
  std::int16_t modeIndex;
  std::uint8_t width;    // B
  // Kept unsigned so that a case can state the raw bytes; the loader reads them as signed, making
  // 0xFFFF a height of -1 and 0x8000 one of -32768.
  std::uint16_t height;  // H as its two bytes
  // Pixels, cut down to a byte column by a division that truncates towards zero: in mode 4, x 635
  // gives column 79 and x -7 gives column 0, not -1. In the interleaved modes y is halved the same
  // way, so 5 gives row 2 of each half.
  std::int16_t x, y;
  // For modes 0 and 1 the even half comes first and then the odd one, each with H rows; for the
  // others, H rows for each of four planes.
  std::vector<std::uint8_t> rows;
  int result;
  // Exact and in order, with plane selections included. A refused position leaves it empty, while
  // an accepted picture that lies wholly off the screen still selects its planes.
  std::vector<Recorded> calls;
  // Header included. Clipped bytes count as well, because the packets must be read through to find
  // the next row.
  std::uint32_t bytesRead;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

// Mode index 4 rows of one run of 10 per plane, a different byte in each plane.
const std::vector<std::uint8_t> kTenWide = {0x8A, 0x11, 0x8A, 0x12, 0x8A, 0x13, 0x8A, 0x14};
// What an accepted planar picture leaves when all of it is clipped or it has no rows: the four
// selections and no byte.
const std::vector<Recorded> kNoWrites = {writePlanes(1), writePlanes(2), writePlanes(4),
                                         writePlanes(8)};

// X 635 with y 2 lands at 2 * 80 + 79 = 239, and the other nine columns are dropped. In the run of
// 100, control byte 0xE4 is 228 - 128 = 100: after two literal bytes it starts at column 3, fills
// 77 bytes up to column 79 and ends the row, so the next row starts afresh at 80 + 1 = 81. With
// width 0 a row is finished after one packet, even an empty one, which is why 0x77 falls in the
// second row, at offset 80.
const PlacementCase kPlacements[] = {
    {"X635ShowsOnlyTheFirstByteColumn",
     4,
     10,
     1,
     635,
     2,
     kTenWide,
     kQuestionLoaded,
     {writePlanes(1), planeByte(239, 0x11), writePlanes(2), planeByte(239, 0x12), writePlanes(4),
      planeByte(239, 0x13), writePlanes(8), planeByte(239, 0x14)},
     16},
    {"X640IsRefused", 4, 10, 1, 640, 2, kTenWide, kQuestionFailed, {}, 8},
    {"XMinus80IsAcceptedButNothingShows", 4, 10, 1, -80, 2, kTenWide, kQuestionLoaded, kNoWrites,
     16},
    {"XMinus81IsRefused", 4, 10, 1, -81, 2, kTenWide, kQuestionFailed, {}, 8},
    {"XMinus7TruncatesToColumn0",
     4,
     1,
     1,
     -7,
     0,
     {0x81, 0x11, 0x81, 0x12, 0x81, 0x13, 0x81, 0x14},
     kQuestionLoaded,
     {writePlanes(1), planeByte(0, 0x11), writePlanes(2), planeByte(0, 0x12), writePlanes(4),
      planeByte(0, 0x13), writePlanes(8), planeByte(0, 0x14)},
     16},
    {"Y349IsTheLastLineOfMode4", 4, 10, 1, 0, 350, kTenWide, kQuestionFailed, {}, 8},
    {"YMinusHIsAcceptedButNothingShows", 4, 10, 1, 0, -1, kTenWide, kQuestionLoaded, kNoWrites, 16},
    {"YBelowMinusHIsRefused", 4, 10, 1, 0, -2, kTenWide, kQuestionFailed, {}, 8},
    {"Mode2Has40BytesPerLineAndColumns",
     2,
     2,
     1,
     312,
     1,
     {0x82, 0x21, 0x82, 0x22, 0x82, 0x23, 0x82, 0x24},
     kQuestionLoaded,
     {writePlanes(1), planeByte(79, 0x21), writePlanes(2), planeByte(79, 0x22), writePlanes(4),
      planeByte(79, 0x23), writePlanes(8), planeByte(79, 0x24)},
     16},
    {"Mode3DropsRow200",
     3,
     1,
     2,
     0,
     199,
     {0x81, 0x31, 0x81, 0x39, 0x81, 0x32, 0x81, 0x39, 0x81, 0x33, 0x81, 0x39, 0x81, 0x34, 0x81,
      0x39},
     kQuestionLoaded,
     {writePlanes(1), planeByte(15920, 0x31), writePlanes(2), planeByte(15920, 0x32),
      writePlanes(4), planeByte(15920, 0x33), writePlanes(8), planeByte(15920, 0x34)},
     24},
    {"Y5InMode0StartsOnLine4",
     0,
     1,
     1,
     0,
     5,
     {0x01, 0xAA,   // even half
      0x01, 0xBB},  // odd half
     kQuestionLoaded,
     {screenByte(160, 0xAA), screenByte(8192 + 160, 0xBB)},
     12},
    {"YMinus3InMode0DropsTheFirstRowOfEachHalf",
     0,
     1,
     2,
     4,
     -3,
     {0x01, 0xA0, 0x01, 0xA1,   // even rows 0 and 1
      0x01, 0xB0, 0x01, 0xB1},  // odd rows 0 and 1
     kQuestionLoaded,
     {screenByte(1, 0xA1), screenByte(8192 + 1, 0xB1)},
     16},
    {"Mode0AcceptsXUpTo319", 0, 1, 1, 320, 0, {0x01, 0xAA, 0x01, 0xBB}, kQuestionFailed, {}, 8},
    {"Mode0AcceptsYDownToMinus2H",
     0,
     1,
     2,
     0,
     -4,
     {0x01, 0xA0, 0x01, 0xA1, 0x01, 0xB0, 0x01, 0xB1},
     kQuestionLoaded,
     {},
     16},
    {"Mode0RefusesYBelowMinus2H",
     0,
     1,
     2,
     0,
     -5,
     {0x01, 0xA0, 0x01, 0xA1, 0x01, 0xB0, 0x01, 0xB1},
     kQuestionFailed,
     {},
     8},
    {"RunOf100WhenThreeAreNeededFillsTheRestOfTheRow",
     1,
     5,
     2,
     8,
     0,
     {0x02, 0x01, 0x02, 0xE4, 0x33,  // even row 0: 2 bytes, then 100 where 3 are needed
      0x85, 0x55,                    // even row 1 starts at column 1 again
      0x85, 0x66, 0x85, 0x77},       // odd rows
     kQuestionLoaded,
     join({{screenByte(1, 0x01), screenByte(2, 0x02)},
           screenBytes(3, 77, 0x33),
           screenBytes(81, 5, 0x55),
           screenBytes(8193, 5, 0x66),
           screenBytes(8273, 5, 0x77)}),
     8 + 11},
    {"ControlByte128IsALiteralAndControlByte0IsEmpty", 1, 1, 1, 0, 0,
     joinBytes({literal128(),          // even row: 128 bytes, columns 80 to 127 dropped
                {0x00, 0x01, 0x99}}),  // odd row: an empty packet, then one byte
     kQuestionLoaded, join({screenBytes(0, 80, 0x00, 1), {screenByte(8192, 0x99)}}), 8 + 129 + 3},
    {"WidthZeroStillReadsOnePacketARow",
     1,
     0,
     2,
     0,
     0,
     {0x00, 0x81, 0x77,  // even rows: an empty packet, a run of 1
      0x00, 0x00},       // odd rows
     kQuestionLoaded,
     {screenByte(80, 0x77)},
     8 + 5},
    {"HeightZeroDrawsNothing", 4, 10, 0, 320, 70, kTenWide, kQuestionLoaded, kNoWrites, 8},
    {"NegativeHeightDrawsNothingWhereAccepted", 4, 10, 0xFFFF, 320, 70, kTenWide, kQuestionLoaded,
     kNoWrites, 8},
    {"Height32768IsRefusedAtEveryPosition",
     4,
     10,
     0x8000,
     320,
     0,
     kTenWide,
     kQuestionFailed,
     {},
     8},
    {"NegativeHeightNeedsYOfAtLeastMinusH",
     4,
     10,
     0xFFFF,
     320,
     0,
     kTenWide,
     kQuestionFailed,
     {},
     8},
    {"FileEndingInsideTheRowsKeepsWhatWasDrawn",
     1,
     2,
     1,
     0,
     0,
     {0x02, 0x11},
     kQuestionFailed,
     {screenByte(0, 0x11)},
     8 + 2},
};

class QuestionPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(QuestionPlacement, WritesAndConsumes) {
  const PlacementCase& c = GetParam();
  const auto bytes =
      questionFile(static_cast<std::uint8_t>(c.modeIndex), c.width, c.height, c.rows);
  RecordingRaster raster;
  SequentialMemory file(bytes);
  // The mode passed is the one in the header, so a failure here comes from the position or from
  // the end of the rows, not from a mode mismatch.
  const QuestionPictureLoad load = loadQuestionPicture(raster, c.modeIndex, file, c.x, c.y);
  EXPECT_EQ(load.result, c.result);
  EXPECT_EQ(raster.calls, c.calls);
  EXPECT_EQ(load.bytesRead, c.bytesRead);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& param) { return std::string(param.param.name); });

// The edges of the accepted ranges, in plain integers: -2 * H is far below -32768 for the
// tallest pictures of the interleaved modes, and a negative H lifts the smallest y above 0.
TEST(QuestionPlacementRange, EdgesOfTheRanges) {
  // Limits worked out in 16 bits would wrap. For height 16385 in mode 0 the lowest y is -32770,
  // which would turn into 32766 and refuse y 0. For 0xC000, height -16384, it is 32768, which
  // would turn into -32768 and accept y 199.
  const struct {
    const char* name;
    std::int16_t modeIndex;
    int width;
    std::uint16_t height;
    std::int16_t x, y;
    Placement expected;
  } cases[] = {
      {"Mode0Height16385AtTop", 0, 10, 16385, 0, 0, Placement::kAccepted},
      {"Mode0Height16385AtLowestY", 0, 10, 16385, 0, -32768, Placement::kAccepted},
      {"Mode1Height32767AtLowestY", 1, 10, 32767, 0, -32768, Placement::kAccepted},
      {"Mode1Height32767AtBottom", 1, 10, 32767, 0, 199, Placement::kAccepted},
      {"Mode1Height32767BelowBottom", 1, 10, 32767, 0, 200, Placement::kYTooLarge},
      {"Mode0Height100AtMinus2H", 0, 10, 100, 0, -200, Placement::kAccepted},
      {"Mode0Height100BelowMinus2H", 0, 10, 100, 0, -201, Placement::kYTooSmall},
      {"Mode4Height32767AtMinusH", 4, 10, 32767, 0, -32767, Placement::kAccepted},
      {"Mode4Height32767BelowMinusH", 4, 10, 32767, 0, -32768, Placement::kYTooSmall},
      {"Mode4Height32768AtTop", 4, 10, 0x8000, 0, 0, Placement::kYTooSmall},
      {"Mode4Height32768AtLargestY", 4, 10, 0x8000, 0, 349, Placement::kYTooSmall},
      {"Mode4HeightMinus1AtY1", 4, 10, 0xFFFF, 0, 1, Placement::kAccepted},
      {"Mode4HeightMinus1AtTop", 4, 10, 0xFFFF, 0, 0, Placement::kYTooSmall},
      {"Mode0HeightMinus16384AtBottom", 0, 10, 0xC000, 0, 199, Placement::kYTooSmall},
      {"Mode4Width255AtMinus8B", 4, 255, 10, -2040, 0, Placement::kAccepted},
      {"Mode4Width255BelowMinus8B", 4, 255, 10, -2041, 0, Placement::kXTooSmall},
  };
  for (const auto& c : cases) {
    // The cast gives the height the sign the loader sees: 0x8000 becomes -32768, so the smallest y
    // would be 32768, beyond what a 16-bit y can hold.
    EXPECT_EQ(checkPlacement(c.modeIndex, c.width, static_cast<std::int16_t>(c.height), c.x, c.y),
              c.expected)
        << c.name;
  }
}

// A header followed by 4 GB of zeros (a sparse file) is empty packets without end: the loader
// stops after 256 of them in a row, as at the end of the file, instead of reading them all.
TEST(QuestionPictureFile, EndlessEmptyPacketsStopTheReading) {
  // The process id keeps parallel runs from sharing the file.
  const std::filesystem::path name = std::filesystem::temp_directory_path() /
                                     ("trenazher-zeros-" + std::to_string(::getpid()) + ".pic");
  {
    const auto header = questionFile(4, 10, 10, {});
    // The stream is a temporary and closes at the end of this statement, so the header is on disk
    // before the file is resized.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), std::ssize(header));
  }
  // Growing the file fills it with zeros, each read as an empty packet that brings the row no
  // nearer to its width of 10.
  std::filesystem::resize_file(name, std::uint64_t{4} << 30);
  auto file = SequentialFile::open(name.string());
  ASSERT_TRUE(file);
  RecordingRaster raster;
  const QuestionPictureLoad load = loadQuestionPicture(raster, 4, *file, 0, 0);
  // Removed before the checks, so that a failed expectation leaves no file of this size behind.
  std::filesystem::remove(name);
  EXPECT_EQ(load.result, kQuestionFailed);
  EXPECT_FALSE(load.rows.complete);
  // Past the 8 header bytes, 256 empty packets are let through and one more byte is read before
  // the loader gives up.
  EXPECT_EQ(load.bytesRead, 8u + 257);
}

struct HeaderCase {
  const char* name;
  std::int16_t modeIndex;
  std::vector<std::uint8_t> file;
};

// Each file has one flaw. The mode 4 file is complete and would load in its own mode, and the last
// file lacks just the high byte of the height.
const HeaderCase kHeaders[] = {
    {"EmptyFile", 4, {}},
    {"SignatureIsCaseSensitive", 4, {'C', 'G', 'R', 4, 0, 1, 1, 0, 0x81, 0}},
    {"FileEndingInsideTheSignature", 4, {'C', 'G'}},
    {"MadeForMode4RefusedInMode2", 2, questionFile(4, 1, 1, {0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0})},
    {"FileEndingInsideTheHeader", 4, {'C', 'G', 'r', 4, 0, 1, 1}},
};

TEST(QuestionHeader, IsRefusedBeforeAnythingIsDrawn) {
  for (const auto& c : kHeaders) {
    SCOPED_TRACE(c.name);
    RecordingRaster raster;
    SequentialMemory file(c.file);
    // Position 0, 0 is acceptable for these small pictures, so the refusal has to come from the
    // header.
    EXPECT_EQ(loadQuestionPicture(raster, c.modeIndex, file, 0, 0).result, kQuestionFailed);
    // Not even a plane selection may be made before the header is accepted.
    EXPECT_EQ(raster.calls, std::vector<Recorded>{});
  }
}

TEST(Loadpic, ArgumentsAndFiles) {
  TempFolder folder;
  // A single byte for each plane, drawn at x 320, y 70, is enough to tell from display memory
  // whether the picture arrived.
  const std::string name = folder.write(
      "q1.pic", questionFile(4, 1, 1, {0x81, 0x11, 0x81, 0x12, 0x81, 0x13, 0x81, 0x14}));
  struct Case {
    const char* name;
    int modeIndex;
    std::vector<graphics::Value> arguments;
    int result;
  };
  // Numbers lose their fraction and then keep their low 16 bits: 70.5 becomes 70, 320 + 65536
  // becomes 320 and 70 - 65536 becomes 70. These cases must therefore draw at the same place as
  // the plain one.
  const Case cases[] = {
      {"Drawn", 4, {name, 320, 70}, kQuestionLoaded},
      {"FractionsAreDropped", 4, {name, 320.9, 70.5}, kQuestionLoaded},
      {"OnlyThe16LowBitsCount", 4, {name, 320 + 65536, 70 - 65536}, kQuestionLoaded},
      {"BlankFileName", 4, {"        ", 320, 70}, kQuestionFailed},
      {"MissingFile", 4, {folder.name("q2.pic"), 320, 70}, kQuestionFailed},
      {"TwoArguments", 4, {name, 320}, kQuestionFailed},
      {"FourArguments", 4, {name, 320, 70, 1}, kQuestionFailed},
      {"NumberAsFileName", 4, {1, 320, 70}, kQuestionFailed},
      {"TextAsY", 4, {name, 320, "70"}, kQuestionFailed},
      {"Mode5", 5, {name, 320, 70}, kQuestionFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so that nothing drawn by an earlier one can pass for a result.
    TestScreen screen(c.modeIndex);
    EXPECT_EQ(screen.call(LOADPIC, c.arguments), graphics::Value(c.result));
    const bool drawn = c.result == kQuestionLoaded;
    // X 327 is the lowest bit of byte column 40. Of 0x11, 0x12, 0x13 and 0x14 the first and third
    // have that bit set, so planes 0 and 2 give colour 0101.
    EXPECT_EQ(screen.adapter.pixel(327, 70), drawn ? 0b0101 : 0);
    EXPECT_EQ(screen.adapter.plane(0)[70 * 80 + 40], drawn ? 0x11 : 0x00);
  }
  TestScreen text(4);
  // Only the mode index is changed, on a screen where these same arguments would draw, so the
  // refusal is due to the missing graphics mode.
  text.module.state().modeIndex = -1;
  EXPECT_EQ(text.call(LOADPIC, {name, 320, 70}), graphics::Value(kQuestionFailed));
}

}  // namespace
}  // namespace trenazher::pictures
