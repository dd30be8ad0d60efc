// trenazher-picture as its users run it: files in, files out, messages and exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/raster/emulated_adapter.h"
#include "platform/png/png_file.h"
#include "testing/address_space.h"

namespace trenazher {
namespace {

const std::string kTool = std::string(TRENAZHER_BINARY_DIR) + "/tools/picture/trenazher-picture";

class PictureTool : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("trenazher-picture-tool-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  // Runs the tool; its exit status, with what it wrote to stderr in `errors`.
  int run(const std::string& arguments, std::string* errors = nullptr) const {
    const std::string errorFile = path("stderr.txt");
    const int status =
        std::system((kTool + " " + arguments + " >/dev/null 2>" + errorFile).c_str());
    std::ifstream in(errorFile);
    if (errors)
      errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A picture in standard colours: bands of colour and single pixels.
  platform::Frame picture(int width, int height) const {
    platform::Frame frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int number = (x * 7 + y / 3 + (x % 5 == 0 ? y : 0)) % 16;
        frame.pixels.push_back(graphics::raster::toRgb(
            graphics::raster::kStandardColors[static_cast<std::size_t>(number)]));
      }
    }
    return frame;
  }
};

TEST_F(PictureTool, ScreenPictureComesBackAsItWent) {
  const platform::Frame frame = picture(640, 350);
  ASSERT_TRUE(platform::writePng(path("in.png"), frame).ok());
  std::string errors;
  ASSERT_EQ(run("encode " + path("in.png") + " -o " + path("tren.pic") + " --kind screen", &errors),
            0)
      << errors;
  EXPECT_EQ(errors, "");
  ASSERT_EQ(run("decode " + path("tren.pic") + " -o " + path("out.png")), 0);
  const auto back = platform::readPng(path("out.png"));
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->pixels, frame.pixels);
  EXPECT_EQ(run("info " + path("tren.pic")), 0);
}

TEST_F(PictureTool, QuestionPictureIsPaddedAndPlaced) {
  const platform::Frame frame = picture(13, 5);
  ASSERT_TRUE(platform::writePng(path("in.png"), frame).ok());
  std::string errors;
  ASSERT_EQ(run("encode " + path("in.png") + " -o " + path("q1.pic") + " --kind question", &errors),
            0);
  EXPECT_EQ(errors, "trenazher-picture: " + path("in.png") +
                        ": warning: padded from 13x5 to 16x5 with colour 0 at the right and "
                        "bottom\n");
  ASSERT_EQ(run("decode " + path("q1.pic") + " --at 8,2 -o " + path("out.png")), 0);
  const auto back = platform::readPng(path("out.png"));
  ASSERT_TRUE(back.ok()) << back.error().message();
  ASSERT_EQ(back->width, 640);
  int wrong = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 8 && x < 8 + 13 && y >= 2 && y < 2 + 5;
      const std::uint32_t expected =
          inside ? frame.pixels[static_cast<std::size_t>((y - 2) * 13 + x - 8)] : 0;
      wrong += back->pixels[static_cast<std::size_t>(y * 640 + x)] != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A white disc on black, round in square pixels.
platform::Frame disc(int width, int height, int radius) {
  platform::Frame frame;
  frame.width = width;
  frame.height = height;
  const int cx = width / 2;
  const int cy = height / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
      frame.pixels.push_back(inside ? 0xFFFFFFu : 0u);
    }
  }
  return frame;
}

// The width and height of what is not black in the PNG.
std::pair<int, int> drawnSize(const platform::PngImage& image) {
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[static_cast<std::size_t>(y) * image.width + x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return {right - left + 1, bottom - top + 1};
}

TEST_F(PictureTool, AspectMakesARoundCircleShowRound) {
  const struct {
    const char* name;
    std::string kind;
    int mode;
    int drawnWidth, drawnHeight, radius;  // the drawing, in square pixels
    double plainHeight;  // the circle's height on the screen, for a width of 2 x radius
    int shownScale;      // decode --aspect enlarges the 320-wide modes twice
  } cases[] = {
      {"Screen640x350", "screen", 4, 640, 480, 100, 200 * 350 / 480.0, 1},
      {"Question640x350", "question", 4, 200, 200, 90, 180 * 350 / 480.0, 1},
      {"Screen640x200TwoColours", "screen", 1, 640, 480, 100, 200 * 200 / 480.0, 1},
      {"Question640x200", "question", 3, 160, 160, 70, 140 * 200 / 480.0, 1},
      {"Screen320x200", "screen", 2, 320, 240, 50, 100 * 200 / 240.0, 2},
      {"Screen320x200FourColours", "screen", 0, 320, 240, 50, 100 * 200 / 240.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        platform::writePng(path("round.png"), disc(c.drawnWidth, c.drawnHeight, c.radius)).ok());
    const std::string mode = " --mode " + std::to_string(c.mode);
    std::string errors;
    ASSERT_EQ(run("encode " + path("round.png") + " -o " + path("round.pic") + " --kind " + c.kind +
                      mode + " --aspect 4:3 --force",
                  &errors),
              0)
        << errors;
    const std::string at = c.kind == "question" ? " --at 0,0" : "";
    ASSERT_EQ(run("decode " + path("round.pic") + at + " -o " + path("plain.png")), 0);
    ASSERT_EQ(run("decode " + path("round.pic") + at + " --aspect 4:3 -o " + path("shown.png")), 0);
    const auto plain = platform::readPng(path("plain.png"));
    const auto shown = platform::readPng(path("shown.png"));
    ASSERT_TRUE(plain && shown);
    // On the screen, pixel for pixel: as wide as drawn, lower by the pixel shape.
    const auto [plainWidth, plainHeight] = drawnSize(*plain);
    EXPECT_NEAR(plainWidth, 2 * c.radius, 2);
    EXPECT_NEAR(plainHeight, c.plainHeight, 2);
    // As the monitor shows it: round again.
    const auto [shownWidth, shownHeight] = drawnSize(*shown);
    EXPECT_NEAR(shownWidth, 2 * c.radius * c.shownScale, 2 * c.shownScale);
    EXPECT_NEAR(shownHeight, shownWidth, 3 * c.shownScale);
  }
  // A screen picture drawn in square pixels must have the square size (here the last decode,
  // 320 x 200).
  std::string errors;
  EXPECT_EQ(
      run("encode " + path("plain.png") + " -o " + path("x.pic") + " --kind screen --aspect 4:3",
          &errors),
      1);
  EXPECT_EQ(errors, "trenazher-picture: " + path("plain.png") +
                        ": is 320x200; a screen picture for the trainer's 640 x 350 screen must be "
                        "640x480 with "
                        "--aspect 4:3\n");
  EXPECT_EQ(
      run("encode " + path("plain.png") + " -o " + path("x.pic") + " --kind screen --aspect 16:9",
          &errors),
      2);
}

TEST_F(PictureTool, MessagesAndExitStatuses) {
  ASSERT_TRUE(platform::writePng(path("small.png"), picture(16, 4)).ok());
  {
    std::ofstream cutFile(path("cut.pic"), std::ios::binary);
    cutFile.write("TRENPIC\x01\x00\x00\x04\x00\x85", 13);  // a run without its byte
  }
  // A PNG whose header says 16384 x 16384 and whose pixels are missing: refused from its header,
  // the size named, before the pixels are looked for.
  {
    ASSERT_TRUE(platform::writePng(path("huge.png"), picture(1, 1)).ok());
    std::fstream huge(path("huge.png"), std::ios::binary | std::ios::in | std::ios::out);
    unsigned char ihdr[17];  // the chunk type, then its 13 bytes of data
    huge.seekg(12);
    huge.read(reinterpret_cast<char*>(ihdr), sizeof ihdr);
    for (int at : {4, 8}) ihdr[at] = 0, ihdr[at + 1] = 0, ihdr[at + 2] = 0x40, ihdr[at + 3] = 0;
    const auto crc = static_cast<std::uint32_t>(::crc32(0, ihdr, sizeof ihdr));
    const unsigned char crcBytes[] = {
        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    huge.seekp(12);
    huge.write(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    huge.write(reinterpret_cast<const char*>(crcBytes), sizeof crcBytes);
  }
  {
    std::ofstream notes(path("notes.txt"));
    notes << "Вопрос 1\n";
  }
  // A screen picture the loader draws whole, damaged all the same: plane 0 has no end marker
  // (229 runs of 127 bytes), the other planes are whole (220 runs of 127, one of 60, the end).
  {
    std::string bytes("TRENPIC\x01\x00\x00\x04\x00", 12);
    for (int run = 0; run < 229; ++run) bytes += "\xFF\x07";
    for (int plane = 1; plane <= 3; ++plane) {
      for (int run = 0; run < 220; ++run) bytes += std::string("\xFF\x00", 2);
      bytes += std::string("\xBC\x00\x00", 3);
      if (plane < 3) bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
    }
    std::ofstream(path("nomark.pic"), std::ios::binary) << bytes;
  }
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    std::string error;  // the start of stderr
  };
  const std::string tool = "trenazher-picture: ";
  const Case cases[] = {
      {"NoCommand", "", 2, tool + "A subcommand is required (see --help)"},
      {"UnknownOption", "info x --fast", 2,
       tool + "The following argument was not expected: --fast"},
      {"EncodeWithoutKind", "encode a.png -o b", 2, tool + "--kind is required"},
      {"ModeOutOfRange", "encode a.png -o b --kind screen --mode 5", 2,
       tool + "--mode: Value 5 not in range 0 to 4"},
      {"DecodeWithoutOutput", "decode a.pic", 2, tool + "--output is required"},
      {"MissingFile", "info " + path("none.pic"), 1,
       tool + path("none.pic") + ": No such file or directory"},
      {"ScreenOfTheWrongSize",
       "encode " + path("small.png") + " -o " + path("s.pic") + " --kind screen", 1,
       tool + path("small.png") +
           ": is 16x4; a screen picture for the trainer's 640 x 350 screen must be 640x350"},
      {"TruncatedStream", "info " + path("cut.pic"), 1,
       tool + path("cut.pic") + ": the file ends inside plane 0"},
      {"DecodeTruncated", "decode " + path("cut.pic") + " -o " + path("cut.png"), 1,
       tool + path("cut.pic") + ": the file ends inside plane 0"},
      // What info calls damage, decode does too, writing what was drawn.
      {"InfoOfALoadedButDamagedPicture", "info " + path("nomark.pic"), 1, ""},
      {"DecodeOfALoadedButDamagedPicture", "decode " + path("nomark.pic") + " -o " + path("n.png"),
       1, tool + path("nomark.pic") + ": plane 0 has no end marker"},
      {"BadPosition", "decode a.pic -o b.png --at 1", 2, tool + "--at needs X,Y"},
      {"DecodeOverItsOwnSource", "decode " + path("cut.pic") + " -o " + path("./cut.pic"), 1,
       tool + path("./cut.pic") + ": is the same file as " + path("cut.pic")},
      {"EncodeOverItsOwnSource",
       "encode " + path("small.png") + " -o " + path("small.png") + " --kind question", 1,
       tool + path("small.png") + ": is the same file as " + path("small.png")},
      {"HugeQuestionRefusedFromItsHeader",
       "encode " + path("huge.png") + " -o " + path("h.pic") + " --kind question", 1,
       tool + path("huge.png") + ": is 16384x16384: the width is more than 2040 pixels"},
      {"HugeScreenRefusedFromItsHeader",
       "encode " + path("huge.png") + " -o " + path("h.pic") + " --kind screen", 1,
       tool + path("huge.png") +
           ": is 16384x16384; a screen picture for the trainer's 640 x 350 screen must be "
           "640x350"},
      {"DecodeADrawing", "decode " + path("small.png") + " -o " + path("d.png"), 1,
       tool + path("small.png") +
           ": this is a PNG drawing, not a picture made by encode: run trenazher-picture encode " +
           path("small.png") + " --kind question (or screen) -o " + path("small.pic") + "\n"},
      {"InfoOfAText", "info " + path("notes.txt"), 1,
       tool + path("notes.txt") +
           ": this is a text file, not a picture made by encode: make one from a drawing with "
           "trenazher-picture encode --kind question (or screen)\n"},
      {"EncodeOverAnExistingFile",
       "encode " + path("small.png") + " -o " + path("cut.pic") + " --kind question", 1,
       tool + path("cut.pic") + ": already exists; give --force to replace it\n"},
      {"Help", "--help", 0, ""},
      {"Version", "--version", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_EQ(run(c.arguments, &errors), c.status);
    EXPECT_EQ(errors.substr(0, c.error.size()), c.error);
  }
  EXPECT_TRUE(std::filesystem::exists(path("cut.png")));  // what was drawn, as the trainer shows it
  EXPECT_TRUE(std::filesystem::exists(path("n.png")));
  EXPECT_EQ(std::filesystem::file_size(path("cut.pic")), 13u);  // not written over
  EXPECT_FALSE(std::filesystem::exists(path("h.pic")));
  EXPECT_FALSE(std::filesystem::exists(path("d.png")));
}

// encode and decode write their file whole or not at all, over a regular file only: a link is
// replaced (its file kept), the mode of a replaced file stays, a full disk (here a file size
// limit, which fails the writes as a full disk does) keeps the old file and says why.
TEST_F(PictureTool, OutputsAreWrittenWholeAndNeverThroughALink) {
  ASSERT_TRUE(platform::writePng(path("in.png"), picture(640, 350)).ok());
  std::ofstream(path("precious.pic")) << "precious";
  std::filesystem::create_symlink(path("precious.pic"), path("link.pic"));
  std::filesystem::create_symlink(path("precious.pic"), path("link.png"));
  ASSERT_EQ(::mkfifo(path("fifo.pic").c_str(), 0600), 0);
  std::ofstream(path("old.pic")) << "the old picture";
  ::chmod(path("old.pic").c_str(), 0604);
  // --force: encode replaces nothing without it.
  const std::string encode = "encode " + path("in.png") + " --kind screen --force -o ";
  const std::string decode = "decode " + path("old.pic") + " -o ";
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    std::string message;  // a part of stderr
  };
  const Case cases[] = {
      {"EncodeOntoALink", encode + path("link.pic"), 0, ""},
      {"EncodeOntoAPipe", encode + path("fifo.pic"), 1, path("fifo.pic") + ": not a regular file"},
      {"EncodeOntoAFolder", encode + folder.string(), 1, folder.string() + ": not a regular file"},
      {"EncodeOnAFullDisk",
       "-c 'trap \"\" XFSZ; ulimit -f 16; exec " + kTool + " " + encode + path("old.pic") + "'", 1,
       path("old.pic") + ": " + std::strerror(EFBIG)},
      {"EncodeOverARegularFile", encode + path("old.pic"), 0, ""},
      {"DecodeOntoALink", decode + path("link.png"), 0, ""},
  };
  for (const Case& c : cases) {
    std::string errors;
    const bool shell = c.arguments.starts_with("-c ");
    const int status =
        shell
            ? WEXITSTATUS(std::system(("bash " + c.arguments + " 2>" + path("stderr.txt")).c_str()))
            : run(c.arguments, &errors);
    if (shell) {
      std::ifstream in(path("stderr.txt"));
      errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(status, c.status) << c.name << ": " << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.name << ": " << errors;
    std::ifstream kept(path("precious.pic"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious") << c.name;
    if (std::string(c.name) == "EncodeOnAFullDisk") {
      std::ifstream old(path("old.pic"));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
    }
  }
  struct stat found {};
  ASSERT_EQ(::lstat(path("link.pic").c_str(), &found), 0);
  EXPECT_TRUE(S_ISREG(found.st_mode));
  ASSERT_EQ(::lstat(path("link.png").c_str(), &found), 0);
  EXPECT_TRUE(S_ISREG(found.st_mode));
  ASSERT_EQ(::stat(path("old.pic").c_str(), &found), 0);
  EXPECT_EQ(found.st_mode & 07777, 0604u);
  ASSERT_EQ(::lstat(path("fifo.pic").c_str(), &found), 0);
  EXPECT_TRUE(S_ISFIFO(found.st_mode));
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    left += entry.path().filename().string().starts_with(".") ? 1 : 0;
  }
  EXPECT_EQ(left, 0u) << "a temporary file stayed";
}

// What encode says of a drawing the trainer would show wrongly, and what it offers: a question
// picture larger than the space beside the variants, --fit to shrink it; a screen drawn in square
// pixels, --aspect 4:3.
TEST_F(PictureTool, EncodeSaysWhatTheTrainerWouldShowAndOffersTheFix) {
  ASSERT_TRUE(platform::writePng(path("wide.png"), disc(400, 300, 100)).ok());
  ASSERT_TRUE(platform::writePng(path("fits.png"), disc(320, 168, 60)).ok());
  ASSERT_TRUE(platform::writePng(path("square.png"), disc(640, 480, 100)).ok());
  platform::Frame odd;  // one colour, not the mode's own
  odd.width = 8;
  odd.height = 2;
  odd.pixels.assign(16, 0x102030u);
  ASSERT_TRUE(platform::writePng(path("odd.png"), odd).ok());
  const std::string tool = "trenazher-picture: ";
  const struct {
    const char* name;
    std::string arguments;
    int status;
    std::string errors;  // the whole of stderr
    std::string size;    // as info gives it, when a picture is written
  } cases[] = {
      {"TooLargeIsWritten", "encode " + path("wide.png") + " --kind question -o " + path("w.pic"),
       0,
       tool + path("wide.png") +
           ": warning: 400x300 does not fit the 320x168 pixels beside the variants (from x 320, "
           "y 70): the trainer draws it over the variant lines and the prompt; give --fit to "
           "make "
           "it the largest size that fits, keeping its shape\n",
       "400x300"},
      {"FitKeepsTheShape",
       "encode " + path("wide.png") + " --kind question --fit -o " + path("f.pic"), 0,
       tool + path("wide.png") +
           ": warning: made 224x168 from 400x300 to fit beside the variants "
           "(--fit)\n",
       "224x168"},
      // 640 x 480 square pixels are 640 x 350 on the screen, then 307 x 168, padded to 312.
      {"FitAfterTheMonitorShape",
       "encode " + path("square.png") + " --kind question --fit --aspect 4:3 -o " + path("a.pic"),
       0,
       tool + path("square.png") +
           ": warning: made 307x168 from 640x350 to fit beside the variants (--fit)\n" + tool +
           path("square.png") +
           ": warning: padded from 307x168 to 312x168 with colour 0 at the right and bottom\n",
       "312x168"},
      {"WhatFitsIsLeftAlone",
       "encode " + path("fits.png") + " --kind question --fit -o " + path("n.pic"), 0, "",
       "320x168"},
      {"ScreenInSquarePixels",
       "encode " + path("square.png") + " --kind screen -o " + path("s.pic"), 1,
       tool + path("square.png") +
           ": is 640x480; a screen picture for the trainer's 640 x 350 screen must be "
           "640x350: a drawing in square pixels, as 640x480 is, is made so "
           "by --aspect 4:3\n",
       ""},
      {"OneColourInTheSingular",
       "encode " + path("odd.png") + " --kind question -o " + path("o.pic"), 0,
       tool + path("odd.png") +
           ": warning: 1 colour is not the mode's own; it became the nearest\n",
       "8x2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_EQ(run(c.arguments, &errors), c.status);
    EXPECT_EQ(errors, c.errors);
    if (c.size.empty()) continue;
    const std::string out = c.arguments.substr(c.arguments.rfind(' ') + 1);
    const std::string shown = path("info.txt");
    ASSERT_EQ(std::system((kTool + " info " + out + " >" + shown).c_str()), 0);
    std::ifstream in(shown);
    const std::string info((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(info.find(", " + c.size + ","), std::string::npos) << info;
  }
  // Given --force, the file is replaced.
  EXPECT_EQ(run("encode " + path("fits.png") + " --kind question -o " + path("w.pic")), 1);
  EXPECT_EQ(run("encode " + path("fits.png") + " --kind question --force -o " + path("w.pic")), 0);
}

// info reads a picture's header and then only as far as the loader reads: a valid header
// followed by gigabytes (a sparse file) is told about in 128 MB of address space, and a run of
// what draws nothing is named as such, not as the file's end.
TEST_F(PictureTool, InfoReadsOnlyWhatTheLoaderReads) {
  if (!testing::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address space limit under the sanitizer";
  constexpr std::uint64_t kHuge = std::uint64_t{5} << 30;
  const std::string screenHeader("\0\0\0\0\0\0\0\x01\0\0\x04\0", 12);
  struct Case {
    const char* name;
    std::string bytes;  // then zeros up to kHuge
    int status;
    std::vector<std::string> lines;  // of standard output after the first
  };
  const Case cases[] = {
      {"QuestionPictureThenZeros",
       std::string("CGr\x04\0\x01\x01\0\x01\xAA\x01\xBB\x01\xCC\x01\xDD", 16),
       0,
       {"  rows of 1 byte, 1 rows in each plane",
        "  note: " + std::to_string(kHuge - 16) + " bytes after the last row are never read"}},
      {"QuestionPictureOfEmptyPackets",
       std::string("CGr\x04\0\x01\x01\0", 8),
       1,
       {"  rows of 1 byte, 1 rows in each plane",
        "  damage: a row has more than 256 empty packets, which draw nothing: the loader takes "
        "them for the end of the file and never reads the " +
            std::to_string(kHuge - 8 - 257) + " bytes after them"}},
      {"ScreenPictureOfFillers",
       screenHeader + std::string(2 * 65537, '\x80'),
       1,
       {"  plane 0: 0 display bytes, stopped in a run of fillers",
        "  damage: plane 0 stops after 65536 fillers, which draw nothing: the loader takes them "
        "for the end of the file and never reads the " +
            // the filler past the limit is read, not the byte after it
            std::to_string(kHuge - 12 - 2 * 65537 + 1) + " bytes after them"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("big.pic");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    std::filesystem::resize_file(file, kHuge);
    const std::string out = path("out.txt");
    const int status = std::system(
        ("ulimit -v 131072; " + kTool + " info " + file + " >" + out + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(", " + std::to_string(kHuge) + " bytes"), std::string::npos)
        << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
  }
}

// The row count is a signed number to the loader: one it reads as below zero, or zero, is told
// as damage with the count as the file holds it, never as a count of "-1 rows".
TEST_F(PictureTool, InfoTellsARowCountThatDrawsNothing) {
  struct Case {
    const char* name;
    std::string header;              // of a question picture of mode index 4, one byte wide
    std::vector<std::string> lines;  // of standard output after the first
  };
  const Case cases[] = {
      {"AllOnes",
       std::string("CGr\x04\0\x01\xFF\xFF", 8),
       {"  damage: row count 65535, below zero as the loader reads it: the picture draws nothing"}},
      {"HighBitAlone",
       std::string("CGr\x04\0\x01\x00\x80", 8),
       {"  damage: row count 32768, below zero as the loader reads it: the picture draws nothing"}},
      {"Zero",
       std::string("CGr\x04\0\x01\0\0", 8),
       {"  rows of 1 byte, 0 rows in each plane",
        "  damage: row count 0: the picture draws nothing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("rows.pic");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.header;
    const std::string out = path("out.txt");
    const int status = std::system((kTool + " info " + file + " >" + out + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
  }
}

}  // namespace
}  // namespace trenazher
