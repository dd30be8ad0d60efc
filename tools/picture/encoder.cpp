/*
 * Turns an image of palette indexes into the bytes of a screen picture or a question picture.
 * packLine makes the display bytes of one line, and appendPackets encodes them for
 * appendScreenStream or appendRow, which differ in the longest literal and in what follows the
 * packets. A screen picture gathers a whole screen or plane before packing, so a run may cross
 * lines; a question picture is packed row by row. Sizes are not checked while encoding, so
 * questionSizeProblem has to pass before encodeQuestionPicture is called.
 */
#include "tools/picture/encoder.h"

#include <algorithm>

#include "base/messages.h"
#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"

namespace trenazher::picture_tool {
namespace {

// A run is stored as 128 plus its length in one byte, so 127 gives 255, the highest control byte
// there is.
constexpr std::size_t kLongestRun = 127;

// Byte by byte: GCC 12 at -O3 takes a vector insert of a short list for an overflow.
void append(std::vector<std::uint8_t>& file, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) file.push_back(byte);
}

// `from` must lie inside `bytes`: its byte is counted without a test, so the result is 1 to 127.
std::size_t runLength(std::span<const std::uint8_t> bytes, std::size_t from) {
  std::size_t n = 1;
  while (from + n < bytes.size() && n < kLongestRun && bytes[from + n] == bytes[from]) ++n;
  return n;
}

// Runs for two or more equal bytes; literals break only where a run of three begins, since a
// run of two costs as much inside a literal as outside it.
void appendPackets(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> bytes,
                   std::size_t longestLiteral) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t run = runLength(bytes, i);
    if (run >= 2) {
      // Three bytes of 7 become 131, 7. As a run has at least two bytes, this never gives 128 or
      // 129.
      file.push_back(static_cast<std::uint8_t>(128 + run));
      file.push_back(bytes[i]);
      i += run;
      continue;
    }
    // The byte at i starts no run, so it is taken untested. From 1 2 2 3 3 3 the literal takes 1 2
    // 2 and stops at the run of three: 3, 1, 2, 2, 131, 3.
    std::size_t end = i + 1;
    while (end < bytes.size() && end - i < longestLiteral && runLength(bytes, end) < 3) ++end;
    file.push_back(static_cast<std::uint8_t>(end - i));
    file.insert(file.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
}

}  // namespace

std::vector<std::uint8_t> packLine(const IndexedImage& image, int y, int modeIndex, int plane) {
  const int perByte = kPictureModes[static_cast<std::size_t>(modeIndex)].pixelsPerByte;
  const int bits = 8 / perByte;
  const bool planar = modeIndex >= 2;
  // The width must fill whole bytes: pixels left over would be stored past the end of the line.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(image.width / perByte));
  for (int x = 0; x < image.width; ++x) {
    const int index = image.at(x, y);
    const int value = planar ? (index >> plane) & 1 : index & ((1 << bits) - 1);
    // With four pixels per byte, the pixel at x = 1 is shifted by (4 - 1 - 1) * 2 = 4 bits, into
    // bits 5 and 4.
    const int shift = (perByte - 1 - x % perByte) * bits;
    line[static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(value << shift);
  }
  return line;
}

void appendScreenStream(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> display) {
  // The loader reads the end marker only at a packet that starts below 29000 display bytes;
  // the streams of the picture modes are 28000 bytes at most.
  appendPackets(file, display, 127);
  file.push_back(0);
  // The boundary is counted from the file's start, so `file` must already hold the header. At
  // least one byte is added: 700 bytes grow to 1024, and so do exactly 512.
  file.resize(file.size() + pictures::kBlockBytes - file.size() % pictures::kBlockBytes, 0);
}

void appendRow(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> row) {
  appendPackets(file, row, 128);
}

std::vector<std::uint8_t> encodeScreenPicture(const IndexedImage& image, int modeIndex,
                                              Mode0Colours colours) {
  std::vector<std::uint8_t> file;
  append(file,
         {'T', 'R', 'E', 'N', 'P', 'I', 'C', 1, 0, 0, static_cast<std::uint8_t>(modeIndex), 0});
  if (modeIndex == 0 || modeIndex == 1) {
    if (modeIndex == 0) {
      // The upper four bits stay 0 because examineScreen reads them as the palette group, which
      // would change the palette number.
      append(file, {static_cast<std::uint8_t>(colours.background & 15), 0, colours.palette, 0});
    } else {
      append(file, {0, 0, 0, 0});
    }
    // Even lines from offset 0, odd lines from 8192; the gap between the halves stays 0.
    std::vector<std::uint8_t> display(pictures::kOddHalfOffset);
    for (int y = 0; y < image.height; ++y) {
      const auto line = packLine(image, y, modeIndex, 0);
      const std::size_t at = (y % 2 ? pictures::kOddHalfOffset : 0) + (y / 2) * 80u;
      if (display.size() < at + line.size()) display.resize(at + line.size());
      std::copy(line.begin(), line.end(), display.begin() + static_cast<std::ptrdiff_t>(at));
    }
    appendScreenStream(file, display);
    return file;
  }
  for (int plane = 0; plane < 4; ++plane) {
    std::vector<std::uint8_t> display;
    for (int y = 0; y < image.height; ++y) {
      const auto line = packLine(image, y, modeIndex, plane);
      display.insert(display.end(), line.begin(), line.end());
    }
    appendScreenStream(file, display);
  }
  return file;
}

std::optional<std::string> questionSizeProblem(int width, int height, int modeIndex) {
  const PictureMode& mode = kPictureModes[static_cast<std::size_t>(modeIndex)];
  const bool halves = modeIndex <= 1;
  if (width <= 0 || height <= 0) return tr("the picture is empty");
  if (width % mode.pixelsPerByte != 0) {
    return tr("the width is not a multiple of {1} pixels", mode.pixelsPerByte);
  }
  // The header keeps the width in bytes in a single byte, hence 255.
  if (width / mode.pixelsPerByte > 255) {
    return tr("the width is more than {1} pixels", 255 * mode.pixelsPerByte);
  }
  if (halves && height % 2 != 0) return tr("the height is odd");
  // The row count is read back as a signed 16-bit number. Modes 0 and 1 count the rows of one
  // half, so they may be twice as high.
  if ((halves ? height / 2 : height) > 32767) return tr("the picture is too high");
  return std::nullopt;
}

std::vector<std::uint8_t> encodeQuestionPicture(const IndexedImage& image, int modeIndex) {
  const PictureMode& mode = kPictureModes[static_cast<std::size_t>(modeIndex)];
  const bool halves = modeIndex <= 1;
  const int rows = halves ? image.height / 2 : image.height;
  std::vector<std::uint8_t> file(pictures::kQuestionSignature.begin(),
                                 pictures::kQuestionSignature.end());
  append(file, {static_cast<std::uint8_t>(modeIndex), 0,
                static_cast<std::uint8_t>(image.width / mode.pixelsPerByte),
                static_cast<std::uint8_t>(rows & 0xFF), static_cast<std::uint8_t>(rows >> 8)});
  for (int block = 0; block < (halves ? 2 : 4); ++block) {
    for (int j = 0; j < rows; ++j) {
      const int y = halves ? 2 * j + block : j;
      appendRow(file, packLine(image, y, modeIndex, halves ? 0 : block));
    }
  }
  return file;
}

}  // namespace trenazher::picture_tool
