// The drawings encode reads: PNG, JPEG, BMP and GIF, told by their content, each bounded by the
// size its header gives. The fixtures are made here from one PNG by ImageMagick's convert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/raster/emulated_adapter.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {
namespace {

class Drawings : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("trenazher-drawings-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string path(const std::string& name) const { return (folder / name).string(); }

  std::vector<std::uint8_t> bytesOf(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  bool convert(const std::string& arguments) const {
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
  }
};

// Odd sizes, so that a row's padding or a swapped width and height shows; colours that differ
// in each component, so that a swapped red and blue shows.
platform::Frame pattern(int width, int height, int colours) {
  platform::Frame frame;
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int number = (x + 3 * y + (x * y) % 5) % colours;
      if (colours > 16) {  // more than a 4-bit palette holds
        frame.pixels.push_back(static_cast<std::uint32_t>(
            (number * 37 % 256) << 16 | (number * 91 % 256) << 8 | (number * 53 % 256)));
        continue;
      }
      frame.pixels.push_back(
          graphics::raster::toRgb(graphics::raster::kStandardColors[static_cast<std::size_t>(
              number * 15 / (colours - 1))]));
    }
  }
  return frame;
}

int largestDifference(const Drawing& drawing, const platform::Frame& frame) {
  int largest = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((drawing.pixels[i] >> shift) & 0xFF);
      const int b = static_cast<int>((frame.pixels[i] >> shift) & 0xFF);
      largest = std::max(largest, std::abs(a - b));
    }
  }
  return largest;
}

TEST_F(Drawings, EveryFormatGivesThePixelsDrawn) {
  if (std::system("command -v convert >/dev/null") != 0) GTEST_SKIP() << "no ImageMagick";
  const struct {
    const char* name;
    int colours;            // in the pattern: 2 for the 1-bit kind, 40 for the 8-bit one
    const char* arguments;  // for convert, from in.png to the file
    const char* file;
    int tolerance;  // per component: 0 but for JPEG
  } cases[] = {
      {"Bmp24BitBottomUp", 16, "-type TrueColor", "bmp3:out.bmp", 0},
      {"BmpWithV5Header", 16, "-type TrueColor", "bmp:out.bmp", 0},
      {"Bmp32BitWithMasks", 16, "-type TrueColorAlpha -define bmp:format=bmp4", "bmp:out.bmp", 0},
      {"Bmp8BitPalette", 40, "-type Palette", "bmp3:out.bmp", 0},
      {"Bmp4BitPalette", 16, "-type Palette -colors 16 -define bmp:bits-per-pixel=4",
       "bmp3:out.bmp", 0},
      {"Bmp1Bit", 2, "-type Bilevel", "bmp3:out.bmp", 0},
      {"Gif", 40, "", "gif:out.gif", 0},
      {"GifInterlaced", 16, "-interlace GIF", "gif:out.gif", 0},
      {"JpegBaseline", 16, "-quality 100 -sampling-factor 1x1", "jpg:out.jpg", 40},
      {"JpegProgressive", 16, "-quality 100 -sampling-factor 1x1 -interlace JPEG", "jpg:out.jpg",
       40},
      {"JpegNamedPng", 16, "-quality 100 -sampling-factor 1x1", "jpg:out.png", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Frame frame = pattern(13, 7, c.colours);
    ASSERT_TRUE(platform::writePng(path("in.png"), frame).ok());
    std::filesystem::remove(path("out.bmp"));
    ASSERT_TRUE(convert(
        path("in.png") + " " + c.arguments + " " +
        std::string(c.file).replace(std::string(c.file).find(':') + 1, 0, folder.string() + "/")));
    const std::string out = path(std::string(c.file).substr(std::string(c.file).find(':') + 1));
    const auto drawing = readDrawing(out);
    ASSERT_TRUE(drawing) << drawing.error().message();
    ASSERT_EQ(drawing->width, 13);
    ASSERT_EQ(drawing->height, 7);
    EXPECT_LE(largestDifference(*drawing, frame), c.tolerance);
  }
}

// A BMP header: 14 bytes of file header, a 40-byte info header, then what follows (the masks
// or the palette of `paletteBytes`, then the pixels).
std::vector<std::uint8_t> bmp(int width, int height, int bits, int compression,
                              std::vector<std::uint8_t> rest, std::uint32_t paletteBytes = 0) {
  std::vector<std::uint8_t> file = {'B', 'M'};
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const std::uint32_t masks = compression == 3 ? 12 : 0;
  put(static_cast<std::uint32_t>(54 + rest.size()), 4);
  put(0, 4);
  put(54 + masks + paletteBytes, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(bits), 2);
  put(static_cast<std::uint32_t>(compression), 4);
  for (int i = 0; i < 5; ++i) put(0, 4);
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

TEST_F(Drawings, BmpHeadersAndTheirLimits) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::uint32_t> pixels;  // empty: refused
    std::string error;
  } cases[] = {
      // 5-6-5 masks, rows from the top: red, green / blue, white.
      {"Masks565TopDown",
       bmp(2, -2, 16, 3, {0x00, 0xF8, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x1F, 0x00,
                          0x00, 0x00, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}),
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
       ""},
      // 16 bits without masks are 5-5-5.
      {"Rows16Bit555", bmp(2, 1, 16, 0, {0x00, 0x7C, 0xE0, 0x03}), {0xFF0000, 0x00FF00}, ""},
      // 24 bits, bottom-up, each row padded to 4 bytes: the last row of the file is the top.
      {"Rows24BitPadded",
       bmp(1, 2, 24, 0, {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0}),
       {0x060504, 0x030201},
       ""},
      {"PixelsCutShort",
       bmp(1, 2, 24, 0, {0x01, 0x02, 0x03, 0, 0x04}),
       {},
       "x.bmp: the file ends inside its pixels"},
      // A palette of black and white; from the bottom row: a run of 4 white, the row's end, a
      // move right by 1, 3 pixels as they stand (padded to an even count of bytes), the
      // picture's end. Skipped pixels are index 0.
      {"Rle8RunsMovesAndLiterals",
       bmp(4, 2, 8, 1,
           {0, 0, 0, 0, 255, 255, 255, 0, 4, 1, 0, 0, 0, 2, 1, 0, 0, 3, 1, 0, 1, 0, 0, 1}, 8),
       {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
       ""},
      // RLE4: two indexes a byte, alternating in a run; a literal of 3 in 2 bytes.
      {"Rle4Nibbles",
       bmp(3, 2, 4, 2, {0, 0, 0, 0, 255, 255, 255, 0, 3, 0x10, 0, 0, 0, 3, 0x11, 0x00, 0, 1}, 8),
       {0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
       ""},
      {"Rle8TopDownRefused",
       bmp(4, -4, 8, 1, {}),
       {},
       "x.bmp: this BMP (8 bits a pixel, compression 1) is not one encode reads: save it as a "
       "24-bit BMP, or as PNG"},
      {"HugeRefusedFromItsHeader",
       bmp(100000, 100000, 24, 0, {}),
       {},
       "x.bmp: image too large (100000x100000)"},
      {"HeightOfTheSmallestInteger",
       bmp(1, INT32_MIN, 24, 0, {}),
       {},
       "x.bmp: image too large (1x2147483648)"},
      {"NoPixels", bmp(0, 5, 24, 0, {}), {}, "x.bmp: the picture is empty (0x5)"},
      {"OddBitCount",
       bmp(1, 1, 7, 0, {0, 0, 0, 0}),
       {},
       "x.bmp: this BMP (7 bits a pixel, compression 0) is not one encode reads: save it as a "
       "24-bit BMP, or as PNG"},
      {"HeaderCutShort",
       {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0},
       {},
       "x.bmp: the file ends inside its header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawing = decodeBmp(c.file, "x.bmp");
    if (c.pixels.empty()) {
      ASSERT_FALSE(drawing);
      EXPECT_EQ(drawing.error().message(), c.error);
    } else {
      ASSERT_TRUE(drawing) << drawing.error().message();
      EXPECT_EQ(drawing->pixels, c.pixels);
    }
  }
}

TEST_F(Drawings, DamagedAndOversizedFilesAreRefused) {
  if (std::system("command -v convert >/dev/null") != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(platform::writePng(path("in.png"), pattern(64, 48, 16)).ok());
  ASSERT_TRUE(convert(path("in.png") + " " + path("in.jpg")));
  ASSERT_TRUE(convert(path("in.png") + " " + path("in.gif")));
  const auto jpeg = bytesOf("in.jpg");
  const auto gif = bytesOf("in.gif");
  const auto cut = [](std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  // The size check answers from the header, before the pixels: no drawing wider than 32.
  const DrawingSizeCheck narrow = [](int width, int) -> Status {
    if (width <= 32) return {};
    return failure("", "is " + std::to_string(width) + " wide");
  };
  const struct {
    const char* name;
    Result<Drawing> read;
    std::string error;  // its start
  } cases[] = {
      {"JpegCut", decodeJpeg(cut(jpeg), "x.jpg"), "x.jpg: the JPEG is damaged: "},
      {"JpegNoImage", decodeJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}, "x.jpg"),
       "x.jpg: the JPEG is damaged: "},
      {"JpegTooWide", decodeJpeg(jpeg, "x.jpg", narrow), "x.jpg: is 64 wide"},
      {"GifCut", decodeGif(cut(gif), "x.gif"), "x.gif: the GIF is damaged: "},
      {"GifTooWide", decodeGif(gif, "x.gif", narrow), "x.gif: is 64 wide"},
      {"GifWithoutPicture",
       decodeGif(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},
                 "x.gif"),
       "x.gif: the GIF holds no picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.read);
    EXPECT_EQ(c.read.error().message().substr(0, c.error.size()), c.error);
  }
  // Told by content: a GIF named .bmp is read as the GIF it is; a text is named as text.
  write("really-a-gif.bmp", gif);
  const auto renamed = readDrawing(path("really-a-gif.bmp"));
  ASSERT_TRUE(renamed) << renamed.error().message();
  EXPECT_EQ(renamed->width, 64);
  write("notes.png", {'1', ',', '2', '\n'});
  const auto text = readDrawing(path("notes.png"));
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message(), path("notes.png") +
                                        ": this is a text file, not a drawing: give a PNG, "
                                        "JPEG, BMP or GIF file");
}

// The web page's build reads a JPEG's or GIF's size from its header, to check it before its
// browser decodes the pixels: the size the readers find, whatever the segments before the frame
// header; nothing from bytes that give none.
TEST_F(Drawings, HeaderSizesAreTheReadersSizes) {
  if (std::system("command -v convert >/dev/null") != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(platform::writePng(path("in.png"), pattern(67, 45, 40)).ok());
  const struct {
    const char* name;
    const char* arguments;  // for convert, from in.png to out.*
    const char* file;
  } kinds[] = {
      {"JpegBaseline", "", "out.jpg"},
      {"JpegProgressive", "-interlace JPEG", "out.jpg"},
      {"JpegWithComment", "-set comment 'a comment before the frame'", "out.jpg"},
      {"JpegTurned", "-rotate 90", "out.jpg"},
      {"Gif", "", "out.gif"},
      {"GifOnALargerScreen", "-page 90x60+5+7", "out.gif"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(convert(path("in.png") + " " + kind.arguments + " " + path(kind.file)));
    const auto bytes = bytesOf(kind.file);
    const auto read = kind.file[4] == 'j' ? decodeJpeg(bytes, "x") : decodeGif(bytes, "x");
    ASSERT_TRUE(read) << read.error().message();
    const auto size = jpegOrGifSize(bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, read->width);
    EXPECT_EQ(size->height, read->height);
  }
  const std::vector<std::uint8_t> none[] = {
      {0xFF, 0xD8, 0xFF, 0xD9},                    // a JPEG that ends before its frame
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A},  // cut inside a segment
      {0xFF, 0xD8, 0x00, 0x00},                    // no marker after the start
      {'G', 'I', 'F', '8', '9', 'a', 1},           // cut before the screen's size
      {0x89, 'P', 'N', 'G'},
      {},
  };
  for (const auto& bytes : none) EXPECT_FALSE(jpegOrGifSize(bytes)) << bytes.size();
}

}  // namespace
}  // namespace trenazher::picture_tool
