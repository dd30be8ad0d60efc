/*
 * Checks opening and reading files through a scratch folder that holds a ten-byte file and a fifo,
 * built anew for each test. Opening gives either a file or an error with the errno value and a
 * message of path, colon and reason. The later tests read the ten bytes at an offset, in turn, and
 * whole under a size limit.
 */
#include "platform/file/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace trenazher::platform {
namespace {

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart; tests in one process share the name, so TearDown
    // must remove the folder or the next mkfifo fails with EEXIST.
    folder_ =
        std::filesystem::temp_directory_path() / ("input_file_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // test opens it.
    std::ofstream(folder_ / "ten.bin", std::ios::binary) << "0123456789";
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// A pipe without a writer would block open() and read(); a device could never end.
TEST_F(InputFileTest, OpensOnlyRegularFilesAndSaysWhyNot) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    int osError;
    std::string reason;
  };
  const Case cases[] = {
      {"Missing", folder_ / "none", ENOENT, "No such file or directory"},
      {"Folder", folder_, EISDIR, "Is a directory"},
      {"Fifo", folder_ / "fifo", EINVAL, "not a regular file"},
      {"Device", "/dev/zero", EINVAL, "not a regular file"},
  };
  for (const Case& c : cases) {
    const auto opened = InputFile::open(c.path);
    ASSERT_FALSE(opened) << c.name;
    EXPECT_EQ(opened.error().osError, c.osError) << c.name;
    EXPECT_EQ(opened.error().message(), c.path.string() + ": " + c.reason) << c.name;
  }
}

TEST_F(InputFileTest, ReadsByFolderAndNameInTurnOrAtAnOffset) {
  auto file = InputFile::open(folder_, "ten.bin");
  ASSERT_TRUE(file) << file.error().message();
  EXPECT_EQ(file->size(), 10u);
  std::string at(4, '\0');
  EXPECT_EQ(file->readAt(6, at), 0);
  EXPECT_EQ(at, "6789");
  // Offset 7 plus 4 bytes would reach 11 of 10, which gives EIO and not a short read.
  EXPECT_EQ(file->readAt(7, at), EIO);  // past the end

  std::uint8_t chunk[6] = {};
  // Reads in turn still start at byte 0 after the reads at an offset: 6 bytes, then the remaining
  // 4, then 0 for the end.
  ASSERT_EQ(file->readSome(chunk).value(), 6u);
  EXPECT_EQ(chunk[5], '5');
  ASSERT_EQ(file->readSome(chunk).value(), 4u);
  ASSERT_EQ(file->readSome(chunk).value(), 0u);
}

TEST_F(InputFileTest, ReadsAWholeFileUpToItsLimitAndRefusesALargerOne) {
  EXPECT_EQ(readWholeFile(folder_ / "ten.bin", 10).value(), "0123456789");
  // The limit is inclusive: ten bytes pass under 10 and are refused under 9.
  const auto tooLarge = readWholeFile(folder_ / "ten.bin", 9);
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.error().message(), (folder_ / "ten.bin").string() + ": larger than 9 bytes");
  EXPECT_EQ(readWholeFile(folder_ / "fifo", 9).error().osError, EINVAL);
  std::ofstream(folder_ / "empty.bin", std::ios::binary).flush();
  EXPECT_EQ(readWholeFile(folder_ / "empty.bin", 0).value(), "");
}

}  // namespace
}  // namespace trenazher::platform
