// Writing a file whole or not at all: what may be written over, what is kept of the file
// replaced, and that a failure or a stop at any step leaves the folder as it was.
#include "platform/file/output_file.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "testing/scratch_folder.h"

namespace trenazher::platform {
namespace {

namespace fs = std::filesystem;

// Every entry of a folder as it stands: a file's kind and mode, its bytes or a link's target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    struct stat found {};
    ::lstat(entry.path().c_str(), &found);
    std::ostringstream shown;
    shown << std::oct << found.st_mode << ' ';
    if (S_ISLNK(found.st_mode)) {
      shown << "-> " << fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(found.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      shown << in.rdbuf();
    }
    entries[name] = shown.str();
  }
  return entries;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(folder() / "old.pic") << "old picture";
    ::chmod((folder() / "old.pic").c_str(), 0640);
    std::ofstream(outside_.path() / "precious.txt") << "precious";
  }
  const fs::path& folder() const { return scratch_.path(); }

  testing::ScratchFolder scratch_{"output-file"};
  testing::ScratchFolder outside_{"output-file-outside"};
};

// What is at the target decides: nothing, a regular file or a link to one may be written (the
// link replaced, its file kept); anything else is refused and left as it is.
TEST_F(OutputFileTest, WritesOnlyWhereARegularFileIsOrNothingIs) {
  ASSERT_EQ(::mkfifo((folder() / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder() / "folder");
  fs::create_symlink(outside_.path() / "precious.txt", folder() / "link.pic");
  fs::create_symlink(outside_.path() / "none", folder() / "dangling.pic");
  fs::create_symlink(outside_.path(), folder() / "folderlink");
  fs::create_symlink("loop.pic", folder() / "loop.pic");
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (folder() / "socket").string();
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    fs::path target;
    bool replace;
    std::string error;  // empty: written
  };
  const std::string kNotRegular = "not a regular file";
  const Case cases[] = {
      {"Absent", folder() / "new.pic", false, ""},
      {"RegularReplaced", folder() / "old.pic", true, ""},
      {"RegularKept", folder() / "old.pic", false, "already exists; give --force to replace it"},
      {"LinkToRegularReplaced", folder() / "link.pic", true, ""},
      {"LinkToRegularKept", folder() / "link.pic", false,
       "already exists; give --force to replace it"},
      {"Fifo", folder() / "fifo", true, kNotRegular},
      {"Folder", folder() / "folder", true, kNotRegular},
      {"Device", "/dev/null", true, kNotRegular},
      {"StandardOutput", "/dev/stdout", true, kNotRegular},  // whatever it leads to
      {"Socket", folder() / "socket", true, kNotRegular},
      {"DanglingLink", folder() / "dangling.pic", true, kNotRegular},
      {"LinkToFolder", folder() / "folderlink", true, kNotRegular},
      {"LinkLoop", folder() / "loop.pic", true, kNotRegular},
  };
  for (const Case& c : cases) {
    const auto before = snapshot(folder());
    const Status written = writeWholeFile(c.target, std::string_view("new bytes"), c.replace);
    auto expected = before;
    if (c.error.empty()) {
      ASSERT_TRUE(written) << c.name << ": " << written.error().message();
      struct stat found {};
      ASSERT_EQ(::lstat(c.target.c_str(), &found), 0) << c.name;
      EXPECT_TRUE(S_ISREG(found.st_mode)) << c.name;
      EXPECT_EQ(contents(c.target), "new bytes") << c.name;
      expected[c.target.filename().string()] = snapshot(folder())[c.target.filename().string()];
    } else {
      ASSERT_FALSE(written) << c.name;
      EXPECT_EQ(written.error().message(), c.target.string() + ": " + c.error) << c.name;
    }
    EXPECT_EQ(snapshot(folder()), expected) << c.name;
    EXPECT_EQ(contents(outside_.path() / "precious.txt"), "precious") << c.name;
  }
  ::close(socket);
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAndALinkGivesItsFilesMode) {
  ASSERT_TRUE(writeWholeFile(folder() / "old.pic", std::string_view("new"), true));
  struct stat found {};
  ASSERT_EQ(::stat((folder() / "old.pic").c_str(), &found), 0);
  EXPECT_EQ(found.st_mode & 07777, 0640u);

  ::chmod((outside_.path() / "precious.txt").c_str(), 0604);
  fs::create_symlink(outside_.path() / "precious.txt", folder() / "link.pic");
  ASSERT_TRUE(writeWholeFile(folder() / "link.pic", std::string_view("new"), true));
  ASSERT_EQ(::lstat((folder() / "link.pic").c_str(), &found), 0);
  EXPECT_TRUE(S_ISREG(found.st_mode));
  EXPECT_EQ(found.st_mode & 07777, 0604u);
  EXPECT_EQ(contents(outside_.path() / "precious.txt"), "precious");
}

// A replaced file keeps its owner and group where the process may give them (as root).
TEST_F(OutputFileTest, AReplacedFileKeepsItsOwnerWhereThatMayBe) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(::chown((folder() / "old.pic").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod((folder() / "old.pic").c_str(), 02750), 0);  // chown drops set-id bits
  ASSERT_TRUE(writeWholeFile(folder() / "old.pic", std::string_view("new"), true));
  struct stat found {};
  ASSERT_EQ(::stat((folder() / "old.pic").c_str(), &found), 0);
  EXPECT_EQ(found.st_uid, 1234u);
  EXPECT_EQ(found.st_gid, 5678u);
  EXPECT_EQ(found.st_mode & 07777, 02750u);
}

// A full disk: in a small tmpfs where the test may mount one, else under a file size limit
// (which fails the same writes with EFBIG). Either way the old file stays whole, no temporary
// file stays, and the message gives the system's reason.
TEST_F(OutputFileTest, AFullDiskLeavesTheOldFileAndSaysWhy) {
  const fs::path small = folder() / "small";
  fs::create_directory(small);
  const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
  std::ofstream(small / "tren.pic") << "the old picture";
  const auto before = snapshot(small);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!mounted) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{32768, 32768};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string big(200 * 1024, 'x');
    const Status written = writeWholeFile(small / "tren.pic", big, true);
    if (written) std::_Exit(10);
    const std::string expected =
        (small / "tren.pic").string() + ": " + std::strerror(mounted ? ENOSPC : EFBIG);
    std::_Exit(written.error().message() == expected ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(snapshot(small), before);
  if (mounted) ::umount(small.c_str());
}

// Files written together go in place together: when one cannot, those already renamed are put
// back as they were.
TEST_F(OutputFileTest, FilesWrittenTogetherAreAllPlacedOrNone) {
  std::ofstream(folder() / "QWEST.DBF") << "old table";
  const auto before = snapshot(folder());
  OutputFiles together;
  for (const char* name : {"old.pic", "NEW.PIC", "QWEST.DBF"}) {
    auto file = OutputFile::create(folder() / name, true);
    ASSERT_TRUE(file) << file.error().message();
    (*file)->buffer() = std::string("new ") + name;
    ASSERT_TRUE((*file)->close());
    together.add(std::move(*file));
  }
  // Something that is no file to replace takes the table's place after the check.
  fs::remove(folder() / "QWEST.DBF");
  fs::create_directory(folder() / "QWEST.DBF");
  auto expected = before;
  expected["QWEST.DBF"] = snapshot(folder())["QWEST.DBF"];
  const Status committed = together.commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().message(),
            (folder() / "QWEST.DBF").string() + ": not a regular file");
  EXPECT_EQ(snapshot(folder()), expected);

  fs::remove(folder() / "QWEST.DBF");
  const fs::path names[] = {folder() / "old.pic", folder() / "QWEST.DBF"};
  const WholeFile files[] = {{names[0], "new picture"}, {names[1], "new table"}};
  ASSERT_TRUE(writeWholeFiles(files, true));
  EXPECT_EQ(contents(names[0]), "new picture");
  EXPECT_EQ(contents(names[1]), "new table");
  EXPECT_EQ(snapshot(folder()).size(), 2u);
}

// A file being written reads back what it holds so far, the buffer's bytes and those written
// over included (an import checks its table so before it puts it in place), and no further.
TEST_F(OutputFileTest, ReadsBackWhatItHoldsSoFar) {
  auto file = OutputFile::create(folder() / "T.DBF", false);
  ASSERT_TRUE(file) << file.error().message();
  (*file)->buffer() = "header and records";
  ASSERT_TRUE((*file)->written());
  EXPECT_EQ((*file)->size(), 18u);
  ASSERT_TRUE((*file)->writeAt(0, "HEADER"));
  std::string back(18, '\0');
  EXPECT_EQ((*file)->readAt(0, back), 0);
  EXPECT_EQ(back, "HEADER and records");
  std::string past(2, '\0');
  EXPECT_EQ((*file)->readAt(17, past), EIO);
  EXPECT_FALSE(fs::exists(folder() / "T.DBF"));  // nothing in place before commit()
}

// A program stopped while it writes files, one or many, leaves no temporary file.
TEST_F(OutputFileTest, StopSignalsRemoveEveryTemporaryFile) {
  const auto before = snapshot(folder());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const int files : {1, 3}) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::vector<std::unique_ptr<OutputFile>> open;
        for (int n = 0; n < files; ++n) {
          auto file = OutputFile::create(folder() / ("F" + std::to_string(n) + ".PIC"), false);
          if (!file) std::_Exit(3);
          (*file)->buffer() = "half a file";
          if (!(n == 0 ? (*file)->writeAt(0, "half") : (*file)->close())) std::_Exit(4);
          open.push_back(std::move(*file));
        }
        open.erase(open.begin());  // one already gone: the rest still removed
        if (files == 1) open.clear();
        auto last = OutputFile::create(folder() / "LAST.PIC", false);
        if (!last) std::_Exit(5);
        ::raise(signal);
        std::_Exit(6);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(snapshot(folder()), before) << signal << " " << files;
    }
  }
}

}  // namespace
}  // namespace trenazher::platform
