#pragma once
// The question picture file: an 8-byte header ("CGr", mode index, a spare byte, the row width B
// and the row count H) and the picture as run-length encoded rows in the display-memory layout
// of its mode, drawn clipped at any position.

#include <array>
#include <cstdint>

#include "graphics/raster/raster_services.h"
#include "graphics/raster/video_mode_table.h"
#include "graphics/video_modes.h"
#include "pictures/display_target.h"
#include "pictures/sequential_source.h"

namespace trenazher::pictures {

inline constexpr int kQuestionLoaded = 0;
// Every refusal, and a file that ends inside its header or rows (what was drawn up to the end of
// the file stays on the screen).
inline constexpr int kQuestionFailed = -1;

inline constexpr std::array<std::uint8_t, 3> kQuestionSignature = {'C', 'G', 'r'};
inline constexpr std::uint16_t kOddHalfOffset = graphics::raster::kOddLinesOffset;

// Where each mode index puts a question picture.
struct ModePlacement {
  int rowDivisor;     // y / 2 in the interleaved modes: a row of each half is two screen lines
  int pixelsPerByte;  // x / 4 or x / 8
  std::uint16_t bytesPerLine;
  int rowLimit;
  int columnLimit;
  int largestX;
  int largestY;
  bool interleaved;  // even half, then odd half, in screen memory; else four bit planes
};
constexpr ModePlacement placementOf(const graphics::raster::VideoConfig& mode) {
  const bool halves = graphics::raster::interleaved(mode);
  const int rowDivisor = halves ? 2 : 1;
  const int bytesPerLine = graphics::raster::bytesPerLine(mode);
  return {rowDivisor,
          graphics::raster::pixelsPerByte(mode),
          static_cast<std::uint16_t>(bytesPerLine),
          mode.height / rowDivisor,
          bytesPerLine,
          mode.width - 1,
          mode.height - 1,
          halves};
}

// Mode indexes 0 to 4 of the mode table.
inline constexpr std::array<ModePlacement, 5> kModePlacements = {
    placementOf(graphics::modeOfIndex(0)), placementOf(graphics::modeOfIndex(1)),
    placementOf(graphics::modeOfIndex(2)), placementOf(graphics::modeOfIndex(3)),
    placementOf(graphics::modeOfIndex(4))};

// One block of H rows: the even or odd half, or one bit plane.
struct RowBlock {
  std::uint16_t bytesPerLine = 80;
  std::uint16_t halfOffset = 0;
  int r0 = 0;
  int c0 = 0;
  int width = 0;   // B
  int height = 0;  // H; 0 or less draws nothing
  int rowLimit = 0;
  int columnLimit = 0;
};

// Empty packets draw nothing, and a file of nothing else would be read to its end however large
// it is: a row that has had this many is taken as the end of the file. No picture needs more
// than one in a row (a row 0 bytes wide).
inline constexpr int kMostEmptyPacketsInARow = 256;

struct RowsResult {
  bool complete = true;  // false when the file ended inside the rows
  int widestRow = 0;     // the most display bytes a row produced (more than B spills over)
};

// Decodes the rows of one block into `target`, each byte written only where its row and column
// lie inside the limits.
RowsResult unpackPictureRows(ByteReader& file, DisplayTarget target, const RowBlock& block);

// Why a position is refused, in the order the tests are made.
enum class Placement { kAccepted, kXTooLarge, kYTooLarge, kYTooSmall, kXTooSmall };

// The accepted ranges, in plain integers: -2 * H reaches -65534 for the tallest pictures of
// mode indexes 0 and 1, and a negative H gives a smallest y above zero (-32768 refuses every
// position). Only the row offsets in display memory are 16-bit.
struct PlacementRange {
  int smallestX, largestX, smallestY, largestY;
};
PlacementRange placementRange(std::int16_t modeIndex, int width, std::int16_t height);
Placement checkPlacement(std::int16_t modeIndex, int width, std::int16_t height, std::int16_t x,
                         std::int16_t y);

struct QuestionPictureLoad {
  int result = kQuestionLoaded;
  std::uint32_t bytesRead = 0;  // from the start of the file, header included
  int width = 0;                // B, once the header has been read
  int height = 0;               // H
  Placement placement = Placement::kAccepted;
  RowsResult rows{};
};

// LOADPIC's steps 3 to 9 on a file already open, for the current mode index 0 to 4.
QuestionPictureLoad loadQuestionPicture(graphics::raster::RasterServices& raster,
                                        std::int16_t modeIndex, SequentialSource& file,
                                        std::int16_t x, std::int16_t y);

}  // namespace trenazher::pictures
