// A headless run writes files only where it is told to: `shot` lines into the --shots folder,
// never into the bank's folder it runs in.

#include "app/front/headless_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace trenazher::app {
namespace {

namespace fs = std::filesystem;

std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct ShotCase {
  const char* name;
  const char* script;
  bool withShotsFolder;
  int status;
  const char* message;  // a part of what is written on stderr; empty: anything
  std::set<std::string> shots;
  // What is there before the run, made in the run's folder.
  std::function<void(const fs::path& work)> prepare = {};
  const char* shotsFolder = "shots";
};

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const ShotCase kCases[] = {
    {"ShotWithoutAFolderIsAnErrorNamingItsLine",
     "wait 1\n\n# the menu\nshot menu\n",
     false,
     2,
     "script.txt: line 4: shot",
     {}},
    {"ShotAfterASemicolonCountsTheLine",
     "wait 1; key Enter\nwait 1; shot q",
     false,
     2,
     "line 2: shot",
     {}},
    {"ShotsGoIntoTheirFolder", "wait 1\nshot first\n", true, 3, "", {"first.png", "first.mem"}},
    {"ARunWithoutShotsNeedsNoFolder", "wait 1\nkey Esc\nwait 1\n", false, 3, "", {}},
    // The link is replaced by the shot; the file it named, outside the folder, stays.
    {"AShotThroughALinkWritesNothingOutsideTheFolder",
     "wait 1\nshot linked\n",
     true,
     3,
     "",
     {"linked.png", "linked.mem"},
     [](const fs::path& work) {
       fs::create_directories(work / "shots");
       fs::create_symlink("../precious.txt", work / "shots/linked.png");
     }},
    // Half a shot is no shot: the PNG goes too, and the run fails whatever else it did.
    {"AFailedShotLeavesNoPartAndEndsWithStatus1",
     "wait 1\nshot bad\n",
     true,
     1,
     "bad.mem: not a regular file",
     {"bad.mem"},
     [](const fs::path& work) { fs::create_directories(work / "shots/bad.mem"); }},
    {"ShotsMakeNoParentFolders",
     "wait 1\nshot first\n",
     true,
     2,
     "cannot make the folder",
     {},
     {},
     "missing/shots"},
};

TEST(HeadlessRun, WritesOnlyIntoTheShotsFolder) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path work =
        fs::temp_directory_path() / ("trenazher-headless-" + std::to_string(::getpid()));
    fs::remove_all(work);
    const fs::path bank = work / "bank";  // no table: the program waits at its retry prompt
    fs::create_directories(bank);
    std::ofstream(work / "script.txt") << c.script;
    std::ofstream(work / "precious.txt") << "precious";
    if (c.prepare) c.prepare(work);
    HeadlessOptions options;
    options.script = (work / "script.txt").string();
    if (c.withShotsFolder) options.shots = (work / c.shotsFolder).string();

    ::testing::internal::CaptureStderr();
    const int status = runHeadless(options, {}, {}, bank);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.status) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(filesIn(bank), std::set<std::string>{}) << "the bank's folder was written";
    EXPECT_EQ(filesIn(work / "shots"), c.shots);
    EXPECT_EQ(contents(work / "precious.txt"), "precious");
    EXPECT_FALSE(fs::exists(work / "missing"));
    fs::remove_all(work);
  }
}

}  // namespace
}  // namespace trenazher::app
