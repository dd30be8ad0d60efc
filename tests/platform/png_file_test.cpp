// Reading PNG files: what libpng is given is bounded by what the file holds.
#include "platform/png/png_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/address_space.h"

namespace trenazher::platform {
namespace {

Frame twoPixels() {
  Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0xFF0000, 0x0000FF};
  return frame;
}

// The PNG with a chunk put after IHDR: its length field as given, its data as given, a CRC of
// zeros (libpng checks CRCs; a chunk it is never given needs none).
std::vector<std::uint8_t> withChunk(std::uint32_t length, const std::string& type,
                                    const std::string& data) {
  const auto png = pngFileBytes(twoPixels());
  EXPECT_TRUE(png);
  std::vector<std::uint8_t> bytes(png->begin(), png->end());
  std::vector<std::uint8_t> chunk = {
      static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
      static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  chunk.insert(chunk.end(), 4, 0);
  bytes.insert(bytes.begin() + 8 + 25, chunk.begin(), chunk.end());  // after the signature, IHDR
  return bytes;
}

// Each runs in a child whose address space may grow by 32 MB at most: libpng allocated the 2 GB
// a chunk claimed before it found that the file ends.
TEST(PngFile, AChunkGetsNoMoreThanTheFileHolds) {
  if (!testing::kAddressSpaceLimitWorks) {
    GTEST_SKIP() << "no address space limit under the sanitizer";
  }
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty: the two pixels
  };
  const Case cases[] = {
      {"TextClaimingTwoGigabytes", withChunk(0x7FFFFFFF, "tEXt", "Comment"),
       "p.png: a chunk at byte 33 claims 2147483647 bytes; 46 follow it"},
      {"LengthBeyondTheFormat", withChunk(0xFFFFFFF0u, "IDAT", ""),
       "p.png: a chunk at byte 33 claims 4294967280 bytes; 39 follow it"},
      {"TextItSaysNothingOfThePixels", withChunk(7, "zTXt", "Comment"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing::limitAddressSpaceGrowth(32u << 20);
      const auto image = readPngBytes(c.bytes, "p.png", 100);
      std::string outcome = image ? "" : image.error().message();
      if (image && image->pixels != twoPixels().pixels) outcome = "other pixels";
      (void)!::write(pipe[1], outcome.data(), outcome.size());
      std::_Exit(0);
    }
    ::close(pipe[1]);
    std::string outcome;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
      outcome.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read died: " << status;
    if (c.error.empty()) {
      EXPECT_EQ(outcome, "");
    } else {
      EXPECT_NE(outcome.find(c.error), std::string::npos) << "[" << outcome << "]";
    }
  }
}

}  // namespace
}  // namespace trenazher::platform
