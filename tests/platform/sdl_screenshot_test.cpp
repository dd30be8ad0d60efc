/*
 * Checks the screenshot code on real folders under the test's temporary directory: the file names
 * it picks, the folder it saves in and the notice it then gives. The names are built from a fixed
 * time, so the tables can spell them out. Saving yields a list of attempts, one step before the
 * notice, and the last test builds such a list by hand to check the translated texts.
 */
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages.h"

namespace trenazher::platform::sdl {
namespace {

struct NameCase {
  const char* name;
  std::vector<std::string> existing;
  // When set, a second file ending in -4x3 is expected. The two share one number, so if either
  // name is taken both move on to -2.
  bool withMonitorShape;
  std::vector<std::string> expected;
};

// The unnumbered name counts as the first, so numbering starts at 2; with the plain and the -2
// picture present, the pair gets -3.
const NameCase kNames[] = {
    {"FreeNames", {}, true, {"trenazher-20240102-030405.png", "trenazher-20240102-030405-4x3.png"}},
    {"TakenPictureMovesBothOn",
     {"trenazher-20240102-030405.png"},
     true,
     {"trenazher-20240102-030405-2.png", "trenazher-20240102-030405-2-4x3.png"}},
    {"TakenMonitorShapeMovesBothOn",
     {"trenazher-20240102-030405-4x3.png"},
     true,
     {"trenazher-20240102-030405-2.png", "trenazher-20240102-030405-2-4x3.png"}},
    {"SecondTakenToo",
     {"trenazher-20240102-030405.png", "trenazher-20240102-030405-2.png"},
     true,
     {"trenazher-20240102-030405-3.png", "trenazher-20240102-030405-3-4x3.png"}},
    {"SquareScreenHasOneFile", {}, false, {"trenazher-20240102-030405.png"}},
};

TEST(SdlScreenshot, NamesNeverOverwrite) {
  std::tm when{};
  // tm counts years from 1900 and months from 0; these fields give 20240102-030405.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.name);
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("trenazher-shots-" + std::string(c.name));
    // A file left by an interrupted run would count as taken and move the expected names on by
    // one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file exists before any name
    // is asked for.
    for (const auto& name : c.existing) std::ofstream(folder / name) << "kept";
    std::vector<std::string> names;
    for (const auto& path : screenshotPaths(folder, when, c.withMonitorShape)) {
      EXPECT_EQ(path.parent_path(), folder);
      names.push_back(path.filename().string());
    }
    EXPECT_EQ(names, c.expected);
    std::filesystem::remove_all(folder);
  }
}

struct FallbackCase {
  const char* name;
  std::vector<std::string> folders;  // under the test's folder; "missing" cannot be written
  std::vector<std::string> written;  // the files in "pictures" afterwards
  std::string notice;                // with the test's folder written as DIR
};

const FallbackCase kFallbacks[] = {
    {"CurrentFolderTakesIt",
     {"pictures", "home"},
     {"trenazher-20240102-030405-4x3.png", "trenazher-20240102-030405.png"},
     "saved trenazher-20240102-030405.png, trenazher-20240102-030405-4x3.png in DIR/pictures"},
    {"UnwritableFolderSaysSoAndTheNextTakesIt",
     {"missing", "pictures"},
     {"trenazher-20240102-030405-4x3.png", "trenazher-20240102-030405.png"},
     "cannot save in DIR/missing; saved trenazher-20240102-030405.png, "
     "trenazher-20240102-030405-4x3.png in DIR/pictures"},
    {"NowhereToSave",
     {"missing"},
     {},
     "the screen was not saved: DIR/missing/trenazher-20240102-030405.png: No such file or "
     "directory"},
};

TEST(SdlScreenshot, SavedWhereTheUserCanFindIt) {
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  Frame frame;
  frame.width = 640;
  frame.height = 350;
  // 640 x 350 is not a 4:3 shape, so a save is expected to write two files. The colour plays no
  // part in the checks.
  frame.pixels.assign(640 * 350, 0x00AA00);
  for (const auto& c : kFallbacks) {
    SCOPED_TRACE(c.name);
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("trenazher-fallback-" + std::string(c.name));
    std::filesystem::remove_all(dir);
    // "missing" is deliberately not created, so that opening a file there fails.
    std::filesystem::create_directories(dir / "pictures");
    std::filesystem::create_directories(dir / "home");
    std::vector<std::filesystem::path> folders;
    for (const auto& name : c.folders) folders.push_back(dir / name);

    const auto attempts = saveScreenInFirst(folders, frame, when);
    std::string notice = screenshotNotice(attempts);
    // The temporary path varies between machines, and a notice can name two folders, so each
    // occurrence is replaced. The loop ends because DIR does not itself contain the path.
    for (std::size_t at; (at = notice.find(dir.string())) != std::string::npos;) {
      notice.replace(at, dir.string().size(), "DIR");
    }
    EXPECT_EQ(notice, c.notice);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "pictures")) {
      written.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order. Once sorted, the -4x3 file comes first, as '-' is
    // below '.' in ASCII; the notice names the two the other way round.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written);
    // In the first row home follows pictures, so a file here would mean that saving went on after
    // it had succeeded.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "home")) << "saved once, in the first that took it";
    std::filesystem::remove_all(dir);
  }
}

// The notice in the window's title speaks the user's language, the names in place.
TEST(SdlScreenshot, NoticeInTheUsersLanguage) {
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ::setenv("TRENAZHER_LOCALEDIR", TRENAZHER_BINARY_DIR "/locale", 1);
  useSystemLanguage();
  const std::vector<std::filesystem::path> saved = {"/p/shot.png", "/p/shot-4x3.png"};
  // An attempt pairs a folder with either a failure or the paths saved in it.
  const std::string twoFolders =
      screenshotNotice({{"/ro", failure("/ro/shot.png", "Permission denied")}, {"/p", saved}});
  // An empty list, with no folder to try at all, has a text of its own.
  const std::string nowhere = screenshotNotice({});
  ::setenv("LC_ALL", "C", 1);
  // The environment is shared by the whole process and other tests here expect English, so the
  // language is put back before the checks; both notices are already held as strings.
  useSystemLanguage();
  EXPECT_EQ(twoFolders, "не удаётся сохранить в /ro; сохранено в /p: shot.png, shot-4x3.png");
  EXPECT_EQ(nowhere, "экран не сохранён: нет папки, куда его сохранить");
}

}  // namespace
}  // namespace trenazher::platform::sdl
