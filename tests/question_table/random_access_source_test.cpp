#include "question_table/random_access_source.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace trenazher::question_table {
namespace {

class RandomAccessFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("random_access_source_test_" + std::to_string(::getpid()) + ".bin");
    std::mt19937 random(7);
    bytes_.resize(300'001);
    for (char& c : bytes_) c = static_cast<char>(random());
    std::ofstream(path_, std::ios::binary)
        .write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  }
  void TearDown() override { std::filesystem::remove(path_); }

  std::unique_ptr<RandomAccessFile> openSource() {
    auto opened = RandomAccessFile::open(path_);
    if (!opened) ADD_FAILURE() << opened.error().message();
    return std::move(*opened);
  }

  std::filesystem::path path_;
  std::string bytes_;
};

// The windowed reads give exactly the file's bytes: records read in order straddle the window's
// edges, jumps start it again, reads larger than the window bypass it.
TEST_F(RandomAccessFileTest, WindowedReadsGiveTheFileBytes) {
  auto source = openSource();
  ASSERT_EQ(source->size(), bytes_.size());
  struct Read {
    std::uint64_t offset;
    std::size_t length;
  };
  std::vector<Read> reads;
  for (std::uint64_t at = 97; at + 777 <= bytes_.size(); at += 777) reads.push_back({at, 777});
  reads.push_back({bytes_.size() - 1, 1});
  reads.push_back({0, 32});
  reads.push_back({5, 100'000});
  reads.push_back({4095, 2});
  reads.push_back({bytes_.size() - 70'000, 70'000});
  reads.push_back({200'000, 0});
  for (const Read& read : reads) {
    std::string out(read.length, '\0');
    ASSERT_EQ(source->read(read.offset, out), 0) << read.offset;
    ASSERT_EQ(out, bytes_.substr(read.offset, read.length)) << read.offset;
  }
}

TEST_F(RandomAccessFileTest, ReadsPastTheEndFailWithoutTouchingTheBuffer) {
  auto source = openSource();
  std::string out(10, 'x');
  EXPECT_EQ(source->read(bytes_.size() - 5, out), EIO);
  EXPECT_EQ(source->read(~std::uint64_t{0} - 2, out), EIO);  // offset + length would overflow
  EXPECT_EQ(out, std::string(10, 'x'));

  std::filesystem::resize_file(path_, 1000);  // the file shrinks while it is open
  EXPECT_EQ(source->read(200'000, out), EIO);
  // What it still holds is read, though a window from there would reach past its new end.
  EXPECT_EQ(source->read(990, out), 0);
  EXPECT_EQ(out, bytes_.substr(990, 10));
  EXPECT_EQ(source->read(991, out), EIO);
}

TEST(RandomAccessMemory, ReadsOnlyInsideItsBytes) {
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  RandomAccessMemory source(bytes);
  std::string out(2, '\0');
  EXPECT_EQ(source.read(2, out), 0);
  EXPECT_EQ(out, "\x03\x04");
  EXPECT_EQ(source.read(3, out), EIO);
  EXPECT_EQ(source.read(~std::uint64_t{0}, out), EIO);
}

}  // namespace
}  // namespace trenazher::question_table
