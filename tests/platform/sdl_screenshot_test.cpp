#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace trenazher::platform::sdl {
namespace {

struct NameCase {
  const char* name;
  std::vector<std::string> existing;
  bool withMonitorShape;
  std::vector<std::string> expected;
};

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
  when.tm_year = 2024 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.name);
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("trenazher-shots-" + std::string(c.name));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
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

}  // namespace
}  // namespace trenazher::platform::sdl
