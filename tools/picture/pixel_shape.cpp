/*
 * Turns heights in square pixels into a mode's own lines and resizes a drawing to a given number
 * of rows. The line count is the height scaled by the mode's height over its height in square
 * pixels. The resizing changes rows only and keeps the width: each output row is the average of
 * the source rows it covers, weighted by how much of each it covers. Both work in whole numbers
 * and round to the nearest.
 */
#include "tools/picture/pixel_shape.h"

#include <algorithm>
#include <array>

namespace trenazher::picture_tool {

int modeLines(int squarePixels, const PictureMode& mode) {
  const long long square = squareScreenHeight(mode);
  // Adding half the divisor before dividing rounds to the nearest line. With a mode height of 350
  // and a square height of 480, 100 rows give (70000 + 480) / 960 = 73. The 2LL keeps the product
  // in 64 bits.
  const long long lines = (2LL * squarePixels * mode.height + square) / (2 * square);
  // Even a very low drawing keeps one line.
  return static_cast<int>(std::max(1LL, lines));
}

Drawing resampleRows(const Drawing& drawing, int height) {
  Drawing out;
  out.width = drawing.width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * std::max(height, 0));
  // With no source rows there is nothing to average, and the result keeps its zero pixels.
  if (drawing.height <= 0 || height <= 0) return out;
  // In units of 1/height of a source row: output row i covers [i * source, (i + 1) * source),
  // source row j covers [j * height, (j + 1) * height).
  const long long source = drawing.height;
  const long long target = height;
  std::vector<std::array<std::uint64_t, 3>> sums(static_cast<std::size_t>(out.width));
  for (long long i = 0; i < target; ++i) {
    std::fill(sums.begin(), sums.end(), std::array<std::uint64_t, 3>{});
    const long long from = i * source;
    const long long to = (i + 1) * source;
    // From 3 rows to 2, output row 0 covers 0 to 3 and takes source rows 0 and 1 with weights 2
    // and 1; output row 1 covers 3 to 6 and takes rows 1 and 2 with weights 1 and 2.
    for (long long j = from / target; j * target < to && j < source; ++j) {
      const auto weight =
          static_cast<std::uint64_t>(std::min(to, (j + 1) * target) - std::max(from, j * target));
      const std::uint32_t* row = drawing.pixels.data() + j * drawing.width;
      for (std::size_t x = 0; x < sums.size(); ++x) {
        sums[x][0] += weight * ((row[x] >> 16) & 0xFF);
        sums[x][1] += weight * ((row[x] >> 8) & 0xFF);
        sums[x][2] += weight * (row[x] & 0xFF);
      }
    }
    // The weights of a row add up to `source`.
    std::uint32_t* row = out.pixels.data() + i * out.width;
    const auto total = static_cast<std::uint64_t>(source);
    for (std::size_t x = 0; x < sums.size(); ++x) {
      std::uint32_t rgb = 0;
      for (const std::uint64_t sum : sums[x]) {
        // The average of values up to 255 rounds to 255 at most, so no channel spills into the one
        // above it.
        rgb = (rgb << 8) | static_cast<std::uint32_t>((sum + total / 2) / total);
      }
      row[x] = rgb;
    }
  }
  return out;
}

}  // namespace trenazher::picture_tool
