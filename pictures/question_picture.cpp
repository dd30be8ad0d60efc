#include "pictures/question_picture.h"

#include <algorithm>

namespace trenazher::pictures {

namespace {

// One row's write position: the bytes of a packet go to consecutive columns, and only those in
// 0 to the column limit - 1 of a visible row are written.
class RowWriter {
 public:
  RowWriter(DisplayTarget target, const RowBlock& block, int row)
      : target_(target),
        visible_(row >= 0 && row < block.rowLimit),
        // 16-bit arithmetic, as the display offsets are.
        offset_(static_cast<std::uint16_t>(row * block.bytesPerLine + block.c0 + block.halfOffset)),
        column_(block.c0),
        columnLimit_(block.columnLimit) {}

  void bytes(std::span<const std::uint8_t> values) {
    const auto [skip, count] = shown(static_cast<int>(values.size()));
    if (count > 0) {
      target_.writeBytes(
          static_cast<std::uint16_t>(offset_ + skip),
          values.subspan(static_cast<std::size_t>(skip), static_cast<std::size_t>(count)));
    }
    advance(static_cast<int>(values.size()));
  }
  void run(std::uint8_t value, int n) {
    const auto [skip, count] = shown(n);
    if (count > 0) target_.writeRun(static_cast<std::uint16_t>(offset_ + skip), value, count);
    advance(n);
  }

 private:
  // Of the next n bytes, how many to pass over and how many then to write.
  std::pair<int, int> shown(int n) const {
    if (!visible_) return {0, 0};
    const int first = std::max(column_, 0);
    const int last = std::min(column_ + n, columnLimit_);
    return {first - column_, std::max(last - first, 0)};
  }
  void advance(int n) {
    offset_ = static_cast<std::uint16_t>(offset_ + n);
    column_ += n;
  }

  DisplayTarget target_;
  bool visible_;
  std::uint16_t offset_;
  int column_;
  int columnLimit_;
};

}  // namespace

RowsResult unpackPictureRows(ByteReader& file, DisplayTarget target, const RowBlock& block) {
  RowsResult result;
  auto cutOff = [&result] {
    result.complete = false;
    return result;
  };
  for (int j = 0; j < block.height; ++j) {
    RowWriter row(target, block, block.r0 + j);
    int produced = 0;
    do {
      const int c = file.read();
      if (c < 0) return cutOff();
      if (c == 0) continue;
      if (c <= 128) {
        for (auto left = static_cast<std::uint32_t>(c); left > 0;) {
          const auto bytes = file.take(left);
          if (bytes.empty()) return cutOff();
          row.bytes(bytes);
          left -= static_cast<std::uint32_t>(bytes.size());
        }
        produced += c;
      } else {
        const int value = file.read();
        if (value < 0) return cutOff();
        row.run(static_cast<std::uint8_t>(value), c - 128);
        produced += c - 128;
      }
    } while (produced < block.width);
    result.widestRow = std::max(result.widestRow, produced);
  }
  return result;
}

PlacementRange placementRange(std::int16_t modeIndex, int width, std::int16_t height) {
  const ModePlacement& mode = kModePlacements[static_cast<std::size_t>(modeIndex)];
  return {static_cast<std::int16_t>(-mode.pixelsPerByte * width), mode.largestX,
          static_cast<std::int16_t>(-mode.rowDivisor * height), mode.largestY};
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

QuestionPictureLoad loadQuestionPicture(raster::RasterServices& raster, std::int16_t modeIndex,
                                        ByteSource& source, std::int16_t x, std::int16_t y) {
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
