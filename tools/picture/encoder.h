#pragma once
// Writing picture files that the loaders read back exactly: a picture of palette indexes laid
// out as the mode's display memory, then run-length encoded with runs for repeats and literals
// for the rest. Nothing is written that the loaders would read differently from what it says:
// no fillers, no control byte 128 in screen streams, every screen stream ended by its marker
// well before 29000 display bytes, and the 512-byte alignment after each marker.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graphics/raster/video_mode_table.h"
#include "graphics/video_modes.h"

namespace trenazher::picture_tool {

// The picture modes 0 to 4 of the mode table.
struct PictureMode {
  int width;
  int height;
  int colours;
  int pixelsPerByte;
};
constexpr PictureMode pictureModeOf(const graphics::raster::VideoConfig& mode) {
  return {mode.width, mode.height, mode.colors, graphics::raster::pixelsPerByte(mode)};
}

inline constexpr std::array<PictureMode, 5> kPictureModes = {
    pictureModeOf(graphics::modeOfIndex(0)), pictureModeOf(graphics::modeOfIndex(1)),
    pictureModeOf(graphics::modeOfIndex(2)), pictureModeOf(graphics::modeOfIndex(3)),
    pictureModeOf(graphics::modeOfIndex(4))};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indexes, row by row

  IndexedImage() = default;
  IndexedImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What a mode-0 screen picture sets before its picture: the background (a standard colour
// number) and the fixed palette, 0 to 3.
struct Mode0Colours {
  std::uint8_t background = 0;
  std::uint8_t palette = 1;
};

// The display bytes of one line of pixels from x = 0, in bit plane `plane` for the 16-colour
// modes; the 4- and 2-colour modes pack the line's indexes, leftmost pixel in the high bits.
std::vector<std::uint8_t> packLine(const IndexedImage& image, int y, int modeIndex, int plane);

// Packets for one screen stream: runs of up to 127 and literals of up to 127 bytes, the end
// marker, then the bytes that the loader drops up to the next 512-byte boundary of the file.
void appendScreenStream(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> display);
// Packets for one question picture row: runs of up to 127, literals of up to 128 bytes, exactly
// the row's bytes.
void appendRow(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> row);

// A screen picture of the mode's full size. The header is the tag "TRENPIC", kind 1, two zero
// bytes, the mode index and a zero byte; in mode 0 then the colour byte (background colour
// number, palette group 0), a zero byte, the palette selector (the palette number) and a zero
// byte; in mode 1 four zero bytes.
std::vector<std::uint8_t> encodeScreenPicture(const IndexedImage& image, int modeIndex,
                                              Mode0Colours colours = {});

// A question picture: "CGr", the mode index, a zero byte, B = width / pixels per byte, H = the
// height (half of it in modes 0 and 1, whose rows are the even lines, then the odd lines). The
// width must be a multiple of the pixels per byte, the height even in modes 0 and 1.
std::vector<std::uint8_t> encodeQuestionPicture(const IndexedImage& image, int modeIndex);

// Why an image of this size cannot be a question picture of the mode, if it cannot.
std::optional<std::string> questionSizeProblem(int width, int height, int modeIndex);

}  // namespace trenazher::picture_tool
