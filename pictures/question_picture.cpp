#include "pictures/question_picture.h"

#include <algorithm>
#include <cstring>

namespace trenazher::pictures {

namespace {

// One row's bytes: those of each packet go to consecutive columns, and only those in 0 to the
// column limit - 1 of a visible row are kept. They form one piece of display memory, handed over
// by finish() when the row ends, or the file does.
class RowWriter {
 public:
  RowWriter(DisplayTarget target, const RowBlock& block, int row)
      : target_(target),
        visible_(row >= 0 && row < block.rowLimit),
        // 16-bit arithmetic, as the display offsets are.
        start_(static_cast<std::uint16_t>(row * block.bytesPerLine + block.c0 + block.halfOffset)),
        c0_(block.c0),
        column_(block.c0),
        first_(std::max(block.c0, 0)),
        end_(first_),
        columnLimit_(std::min(block.columnLimit, kWidestLine)) {}

  void finish() const {
    if (end_ > first_) {
      target_.writeBytes(static_cast<std::uint16_t>(start_ + (first_ - c0_)),
                         std::span<const std::uint8_t>(line_.data() + first_,
                                                       static_cast<std::size_t>(end_ - first_)));
    }
  }

  void bytes(std::span<const std::uint8_t> values) {
    const auto [skip, count] = shown(static_cast<int>(values.size()));
    if (count > 0) std::memcpy(line_.data() + column_ + skip, values.data() + skip, count);
    advance(static_cast<int>(values.size()), count);
  }
  void run(std::uint8_t value, int n) {
    const auto [skip, count] = shown(n);
    // Always 128 bytes, which compiles to a few wide stores; only the kept ones are handed over.
    if (count > 0) std::memset(line_.data() + column_ + skip, value, 128);
    advance(n, count);
  }

 private:
  static constexpr int kWidestLine = 80;

  // Of the next n bytes, how many to pass over and how many then to keep.
  std::pair<int, std::size_t> shown(int n) const {
    if (!visible_) return {0, 0};
    const int first = std::max(column_, 0);
    const int last = std::min(column_ + n, columnLimit_);
    return {first - column_, static_cast<std::size_t>(std::max(last - first, 0))};
  }
  void advance(int n, std::size_t kept) {
    if (kept > 0) end_ = std::max(column_, 0) + static_cast<int>(kept);
    column_ += n;
  }

  DisplayTarget target_;
  bool visible_;
  std::uint16_t start_;  // the offset of column c0
  int c0_;
  int column_;
  int first_;  // the kept columns, first_ up to end_
  int end_;
  int columnLimit_;
  std::array<std::uint8_t, kWidestLine + 128> line_;  // room for a run from the last column
};

// Reads packets until the row has produced at least `width` bytes; false when the file ends first.

bool unpackRow(ByteReader& file, RowWriter& row, int width, int& produced) {
  int emptyPackets = 0;
  do {
    const int c = file.read();
    if (c < 0) return false;
    if (c == 0) {
      if (++emptyPackets > kMostEmptyPacketsInARow) return false;
      continue;
    }
    if (c <= 128) {
      for (auto left = static_cast<std::uint32_t>(c); left > 0;) {
        const auto bytes = file.take(left);
        if (bytes.empty()) return false;
        row.bytes(bytes);
        left -= static_cast<std::uint32_t>(bytes.size());
      }
      produced += c;
    } else {
      const int value = file.read();
      if (value < 0) return false;
      row.run(static_cast<std::uint8_t>(value), c - 128);
      produced += c - 128;
    }
  } while (produced < width);
  return true;
}

}  // namespace

RowsResult unpackPictureRows(ByteReader& file, DisplayTarget target, const RowBlock& block) {
  RowsResult result;
  for (int j = 0; j < block.height; ++j) {
    RowWriter row(target, block, block.r0 + j);
    int produced = 0;
    const bool complete = unpackRow(file, row, block.width, produced);
    row.finish();
    if (!complete) {
      result.complete = false;
      return result;
    }
    result.widestRow = std::max(result.widestRow, produced);
  }
  return result;
}

PlacementRange placementRange(std::int16_t modeIndex, int width, std::int16_t height) {
  const ModePlacement& mode = kModePlacements[static_cast<std::size_t>(modeIndex)];
  return {-mode.pixelsPerByte * width, mode.largestX, -mode.rowDivisor * int{height},
          mode.largestY};
}

Placement checkPlacement(std::int16_t modeIndex, int width, std::int16_t height, std::int16_t x,
                         std::int16_t y) {
  const PlacementRange range = placementRange(modeIndex, width, height);
  if (x > range.largestX) return Placement::kXTooLarge;
  if (y > range.largestY) return Placement::kYTooLarge;
  if (y < range.smallestY) return Placement::kYTooSmall;
  if (x < range.smallestX) return Placement::kXTooSmall;
  return Placement::kAccepted;
}

QuestionPictureLoad loadQuestionPicture(graphics::raster::RasterServices& raster,
                                        std::int16_t modeIndex, SequentialSource& source,
                                        std::int16_t x, std::int16_t y) {
  QuestionPictureLoad load;
  ByteReader file(source);
  auto done = [&load, &file](int result) {
    load.result = result;
    load.bytesRead = file.position();
    return load;
  };
  auto fail = [&done] { return done(kQuestionFailed); };
  for (std::uint8_t expected : kQuestionSignature) {
    if (file.read() != expected) return fail();
  }
  if (file.read() != modeIndex) return fail();
  std::array<int, 4> header{};
  for (int& byte : header) {
    byte = file.read();
    if (byte < 0) return fail();
  }
  load.width = header[1];
  load.height = static_cast<std::int16_t>(header[2] | (header[3] << 8));
  load.placement =
      checkPlacement(modeIndex, load.width, static_cast<std::int16_t>(load.height), x, y);
  if (load.placement != Placement::kAccepted) return fail();

  const ModePlacement& mode = kModePlacements[static_cast<std::size_t>(modeIndex)];
  RowBlock block;
  block.bytesPerLine = mode.bytesPerLine;
  block.r0 = y / mode.rowDivisor;  // both divisions truncate toward zero
  block.c0 = x / mode.pixelsPerByte;
  block.width = load.width;
  block.height = load.height;
  block.rowLimit = mode.rowLimit;
  block.columnLimit = mode.columnLimit;
  auto unpack = [&](DisplayMemory memory) {
    const RowsResult rows = unpackPictureRows(file, DisplayTarget(raster, memory), block);
    load.rows.widestRow = std::max(load.rows.widestRow, rows.widestRow);
    load.rows.complete = rows.complete;
    return rows.complete;
  };
  if (mode.interleaved) {
    for (std::uint16_t half : {std::uint16_t{0}, kOddHalfOffset}) {
      block.halfOffset = half;
      if (!unpack(DisplayMemory::kScreen)) return fail();
    }
    return done(kQuestionLoaded);
  }
  for (int k = 0; k < 4; ++k) {
    raster.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
    if (!unpack(DisplayMemory::kPlanes)) return fail();
  }
  return done(kQuestionLoaded);
}

}  // namespace trenazher::pictures
