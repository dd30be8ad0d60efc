#pragma once
// The stream and row decoders written the plain way, one byte read and one byte written at a
// time, as the packet tables read. The loaders' decoders hand whole runs and literals to display
// memory; they must make exactly the same calls, in the same order, and read the same bytes.

#include <algorithm>

#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"

namespace trenazher::pictures {

inline StreamResult referenceScreenStream(ByteReader& file, DisplayTarget target) {
  std::uint32_t i = 0;
  auto endOfFile = [&i] { return StreamResult{StreamEnd::kEndOfFile, i}; };
  while (i < kStreamLimit) {
    const int c = file.read();
    if (c < 0) return endOfFile();
    if (c == 0) {
      const std::uint32_t drop = kBlockBytes - file.position() % kBlockBytes;
      const bool whole = file.skip(drop);
      return {whole ? StreamEnd::kEndMarker : StreamEnd::kEndMarkerPaddingCut, i};
    }
    if (c < 128) {
      for (int n = 0; n < c; ++n) {
        const int value = file.read();
        if (value < 0) return endOfFile();
        target.write(static_cast<std::uint16_t>(i++), static_cast<std::uint8_t>(value));
      }
    } else if (c == 128) {
      // A filler that is the last byte of a block stands alone; elsewhere it takes one more.
      if (file.position() % kBlockBytes != 0 && file.read() < 0) return endOfFile();
    } else {
      const int value = file.read();
      if (value < 0) return endOfFile();
      for (int n = 0; n < c - 128; ++n) {
        target.write(static_cast<std::uint16_t>(i++), static_cast<std::uint8_t>(value));
      }
    }
  }
  return {StreamEnd::kLimit, i};
}

inline RowsResult referencePictureRows(ByteReader& file, DisplayTarget target,
                                       const RowBlock& block) {
  RowsResult result;
  for (int j = 0; j < block.height; ++j) {
    const int row = block.r0 + j;
    const bool rowVisible = row >= 0 && row < block.rowLimit;
    // 16-bit arithmetic, as the display offsets are.
    auto offset =
        static_cast<std::uint16_t>(row * block.bytesPerLine + block.c0 + block.halfOffset);
    int column = block.c0;
    auto emit = [&](int value) {
      if (rowVisible && column >= 0 && column < block.columnLimit) {
        target.write(offset, static_cast<std::uint8_t>(value));
      }
      ++offset;
      ++column;
    };
    int produced = 0;
    do {
      const int c = file.read();
      if (c < 0) {
        result.complete = false;
        return result;
      }
      if (c == 0) continue;
      if (c <= 128) {
        for (int n = 0; n < c; ++n) {
          const int value = file.read();
          if (value < 0) {
            result.complete = false;
            return result;
          }
          emit(value);
        }
        produced += c;
      } else {
        const int value = file.read();
        if (value < 0) {
          result.complete = false;
          return result;
        }
        for (int n = 0; n < c - 128; ++n) emit(value);
        produced += c - 128;
      }
    } while (produced < block.width);
    result.widestRow = std::max(result.widestRow, produced);
  }
  return result;
}

}  // namespace trenazher::pictures
