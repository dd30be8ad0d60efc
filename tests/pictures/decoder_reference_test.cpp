// The loaders' decoders against the plain byte-at-a-time ones, over many random files read in
// chunks of random size, so that literals split across chunks and clipped at both edges.
#include <gtest/gtest.h>

#include <random>

#include "tests/pictures/recording_raster.h"
#include "tests/pictures/reference_decoders.h"

namespace trenazher::pictures {
namespace {

// Does not own the bytes: the vector behind the span must outlive the source and its reader.
class ChunkedSource final : public SequentialSource {
 public:
  ChunkedSource(std::span<const std::uint8_t> bytes, std::uint32_t seed)
      : bytes_(bytes), random_(seed) {}
  std::span<const std::uint8_t> nextChunk() override {
    // The 1 added keeps every chunk at 1 to 300 bytes while data remains, so an empty chunk comes
    // only at the end.
    const auto n = std::min<std::size_t>(bytes_.size(), 1 + random_() % 300);
    const auto chunk = bytes_.first(n);
    bytes_ = bytes_.subspan(n);
    return chunk;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::mt19937 random_;
};

// Control bytes of every kind, with runs and literals long enough to matter.
std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) {
    // Three of the eight picks force 0, 128 and 0xFF, which plain random bytes would give only
    // once in 256 each. They are the empty packet or end marker, the value whose meaning differs
    // between the two formats, and the longest run, 127 bytes.
    const auto pick = random() % 8;
    b = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 128 : pick == 2 ? 0xFF : random());
  }
  return bytes;
}

TEST(DecoderReference, ScreenStreamsMatch) {
  // The fixed seed repeats the same trials on each run, so the trial number in a failure is enough
  // to find it again.
  std::mt19937 random(99);
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(trial);
    const auto bytes = randomBytes(random, random() % 2000);
    const auto start =
        static_cast<std::uint32_t>(random() % std::max<std::size_t>(bytes.size(), 1));
    const auto seed = static_cast<std::uint32_t>(random());
    const auto memory = trial % 2 ? DisplayMemory::kPlanes : DisplayMemory::kScreen;

    RecordingRaster fast, plain;
    // The neighbouring seeds cut the same bytes at different places, so a result that depends on
    // chunk borders shows as a difference.
    ChunkedSource fastSource(bytes, seed), plainSource(bytes, seed + 1);
    ByteReader fastFile(fastSource), plainFile(plainSource);
    fastFile.skip(start);
    plainFile.skip(start);
    StreamResult a{}, b{};
    // Up to four streams are read from the same readers without repositioning, so each starts
    // where the last one stopped and an error in position carries on.
    for (int stream = 0; stream < 4; ++stream) {
      a = unpackScreenStream(fastFile, DisplayTarget(fast, memory));
      b = referenceScreenStream(plainFile, DisplayTarget(plain, memory));
      ASSERT_EQ(a.end, b.end);
      ASSERT_EQ(a.displayBytes, b.displayBytes);
      ASSERT_EQ(fastFile.position(), plainFile.position());
      if (a.end == StreamEnd::kEndOfFile) break;
    }
    ASSERT_EQ(fast.calls, plain.calls);
  }
}

TEST(DecoderReference, PictureRowsMatch) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(trial);
    const ModePlacement& mode = kModePlacements[random() % kModePlacements.size()];
    RowBlock block;
    block.bytesPerLine = mode.bytesPerLine;
    block.halfOffset = trial % 2 ? kOddHalfOffset : 0;
    block.rowLimit = mode.rowLimit;
    block.columnLimit = mode.columnLimit;
    // Rows start from 10 above the screen to 9 below its last line, and columns from -300 to 99,
    // so clipping happens at all edges.
    block.r0 = static_cast<int>(random() % (mode.rowLimit + 20)) - 10;
    block.c0 = static_cast<int>(random() % 400) - 300;
    block.width = static_cast<int>(random() % 256);
    // Heights run from -1 to 6; those below 1 must read and draw nothing.
    block.height = static_cast<int>(random() % 8) - 1;
    const auto bytes = randomBytes(random, random() % 3000);
    const auto seed = static_cast<std::uint32_t>(random());

    RecordingRaster fast, plain;
    ChunkedSource fastSource(bytes, seed), plainSource(bytes, seed + 1);
    ByteReader fastFile(fastSource), plainFile(plainSource);
    const RowsResult a =
        unpackPictureRows(fastFile, DisplayTarget(fast, DisplayMemory::kScreen), block);
    const RowsResult b =
        referencePictureRows(plainFile, DisplayTarget(plain, DisplayMemory::kScreen), block);
    ASSERT_EQ(a.complete, b.complete);
    ASSERT_EQ(a.widestRow, b.widestRow);
    ASSERT_EQ(fastFile.position(), plainFile.position());
    ASSERT_EQ(fast.calls, plain.calls);
  }
}

}  // namespace
}  // namespace trenazher::pictures
