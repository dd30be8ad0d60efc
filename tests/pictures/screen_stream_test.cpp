#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures/screen_picture.h"
#include "tests/pictures/recording_raster.h"

namespace trenazher::pictures {
namespace {

struct StreamCase {
  const char* name;
  std::uint32_t start;  // the file position p where the stream begins
  std::vector<std::uint8_t> stream;
  bool fileGoesOn;  // more bytes follow the stream, so that a skip can take them
  std::vector<Recorded> writes;
  StreamEnd end;
  std::uint32_t consumed;  // bytes of the file read from `start` on
};

void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

// Offsets 0 onward, each `value`, as a run or literal writes them.
std::vector<Recorded> repeated(std::uint32_t count, std::uint8_t value) {
  std::vector<Recorded> out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(planeByte(i, value));
  return out;
}

const StreamCase kStreams[] = {
    {"EndMarkerDropsTheRestOfTheBlock", 12, {0x00}, true, {}, StreamEnd::kEndMarker, 500},
    {"LiteralWritesItsBytesAsTheyAre",
     12,
     {0x03, 0x00, 0x80, 0xFF,  // literal of 3: bytes that would be control bytes elsewhere
      0x00},
     true,
     {planeByte(0, 0x00), planeByte(1, 0x80), planeByte(2, 0xFF)},
     StreamEnd::kEndMarker,
     500},
    {"RunWritesItsByteCMinus128Times",
     12,
     {0x83, 0x5A,  // 3 x 0x5A
      0x81, 0x00,  // 1 x 0x00
      0x00},
     true,
     {planeByte(0, 0x5A), planeByte(1, 0x5A), planeByte(2, 0x5A), planeByte(3, 0x00)},
     StreamEnd::kEndMarker,
     500},
    {"LongestRunIs127",
     12,
     {0xFF, 0x07, 0x00},
     true,
     repeated(127, 0x07),
     StreamEnd::kEndMarker,
     500},
    {"FillerInsideABlockTakesTheNextByte",
     12,
     {0x80, 0x03,  // filler; the 0x03 is dropped, not a literal
      0x01, 0x44, 0x00},
     true,
     {planeByte(0, 0x44)},
     StreamEnd::kEndMarker,
     500},
    {"FillerAsTheLastByteOfABlockStandsAlone",
     511,
     {0x80,        // p = 512 after it: the filler alone
      0x01, 0x44,  // literal
      0x00},       // end marker at p = 515: 509 bytes dropped
     true,
     {planeByte(0, 0x44)},
     StreamEnd::kEndMarker,
     4 + 509},
    {"FillerOneBeforeTheBlockEndTakesTheLastByte",
     510,
     {0x80, 0x01,  // filler at p = 511, so the 0x01 at p = 512 is dropped
      0x01, 0x44, 0x00},
     true,
     {planeByte(0, 0x44)},
     StreamEnd::kEndMarker,
     5 + 509},
    {"EndMarkerAsTheLastByteOfABlockDropsAWholeBlock",
     511,
     {0x00},
     true,
     {},
     StreamEnd::kEndMarker,
     1 + 512},
    {"EndMarkerOneBeforeTheBlockEndDropsOneByte", 510, {0x00}, true, {}, StreamEnd::kEndMarker, 2},
    {"FileEndingInsideALiteralKeepsWhatWasWritten",
     12,
     {0x03, 0x11},
     false,
     {planeByte(0, 0x11)},
     StreamEnd::kEndOfFile,
     2},
    {"FileEndingInsideARunWritesNothing", 12, {0x85}, false, {}, StreamEnd::kEndOfFile, 1},
    {"FileEndingAmongTheDroppedBytes", 12, {0x00}, false, {}, StreamEnd::kEndMarkerPaddingCut, 1},
};

class ScreenStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ScreenStream, WritesAndConsumes) {
  const StreamCase& c = GetParam();
  std::vector<std::uint8_t> file(c.start, 0xEE);
  file.insert(file.end(), c.stream.begin(), c.stream.end());
  if (c.fileGoesOn) file.resize(file.size() + 1024, 0xEE);
  SequentialMemory source(file);
  ByteReader reader(source);
  ASSERT_TRUE(reader.skip(c.start));
  RecordingRaster raster;

  const StreamResult result =
      unpackScreenStream(reader, DisplayTarget(raster, DisplayMemory::kPlanes));

  EXPECT_EQ(raster.calls, c.writes);
  EXPECT_EQ(result.end, c.end);
  EXPECT_EQ(result.displayBytes, c.writes.size());
  EXPECT_EQ(reader.position() - c.start, c.consumed);
}

INSTANTIATE_TEST_SUITE_P(Packets, ScreenStream, ::testing::ValuesIn(kStreams),
                         [](const auto& param) { return std::string(param.param.name); });

// 228 runs of 127 bytes and one of 44 reach 29000 display bytes exactly.
std::vector<std::uint8_t> runsTo29000() {
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 228; ++n) bytes.insert(bytes.end(), {0xFF, 0x01});
  bytes.insert(bytes.end(), {0xAC, 0x01});
  return bytes;
}

TEST(ScreenStreamLimit, EndsAt29000BytesWithoutAMarkerAndSkipsNothing) {
  std::vector<std::uint8_t> file = runsTo29000();
  file.insert(file.end(), {0x01, 0x22});  // would be a literal, but belongs to the next stream
  SequentialMemory source(file);
  ByteReader reader(source);
  RecordingRaster raster;

  const StreamResult result =
      unpackScreenStream(reader, DisplayTarget(raster, DisplayMemory::kPlanes));

  EXPECT_EQ(result.end, StreamEnd::kLimit);
  EXPECT_EQ(result.displayBytes, 29000u);
  EXPECT_EQ(raster.calls.size(), 29000u);
  EXPECT_EQ(reader.position(), 458u);
}

// A stream of nothing but fillers (here 4 MB of them, with a literal at the end) is not read to
// its end: after 65536 fillers the stream ends as if the file did, what was drawn kept.
TEST(ScreenStreamLimit, EndlessFillersStopTheReading) {
  std::vector<std::uint8_t> file = {0x02, 0x11, 0x22};
  while (file.size() < 4'000'000) file.insert(file.end(), {0x80, 0x80});
  file.insert(file.end(), {0x01, 0x33, 0x00});
  SequentialMemory source(file);
  ByteReader reader(source);
  RecordingRaster raster;

  const StreamResult result =
      unpackScreenStream(reader, DisplayTarget(raster, DisplayMemory::kPlanes));

  EXPECT_EQ(result.end, StreamEnd::kEndOfFile);
  EXPECT_EQ(result.displayBytes, 2u);
  EXPECT_LE(reader.position(), 3u + 2 * 65537);
}

TEST(ScreenStreamLimit, CompletesTheLiteralUnderWayPastTheMark) {
  std::vector<std::uint8_t> file = runsTo29000();
  file.end()[-2] = 0xAB;  // the last run 43 bytes long: 28999 written
  file.insert(file.end(), {0x05, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x00});
  SequentialMemory source(file);
  ByteReader reader(source);
  RecordingRaster raster;

  const StreamResult result =
      unpackScreenStream(reader, DisplayTarget(raster, DisplayMemory::kPlanes));

  EXPECT_EQ(result.end, StreamEnd::kLimit);
  EXPECT_EQ(result.displayBytes, 29004u);
  ASSERT_EQ(raster.calls.size(), 29004u);
  EXPECT_EQ(raster.calls[28998], planeByte(28998, 0x01));
  EXPECT_EQ(raster.calls[28999], planeByte(28999, 0xA1));
  EXPECT_EQ(raster.calls[29003], planeByte(29003, 0xA5));
  EXPECT_EQ(reader.position(), 458u + 6);  // the 0x00 after the literal is not read
}

}  // namespace
}  // namespace trenazher::pictures
