#pragma once
// Print Screen: the screen as PNG files in the current folder, or where the user keeps pictures.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/platform.h"

namespace trenazher::platform::sdl {

// The files of one screenshot taken at `when` (local time) in `folder`:
// trenazher-YYYYMMDD-HHMMSS.png with the emulated pixels and, when the monitor's shape differs
// from them, trenazher-YYYYMMDD-HHMMSS-4x3.png. When either name is taken, -2, -3, ... go before
// the extension, so no file is ever overwritten.
std::vector<std::filesystem::path> screenshotPaths(const std::filesystem::path& folder,
                                                   const std::tm& when, bool withMonitorShape);

// The files written, all of them; on a failure, none is left behind.
Result<std::vector<std::filesystem::path>> saveScreen(const std::filesystem::path& folder,
                                                      const Frame& frame, const std::tm& when);

// One folder a screenshot was tried in, and what came of it.
struct ScreenshotAttempt {
  std::filesystem::path folder;
  Result<std::vector<std::filesystem::path>> saved;
};
// Saves in the first of `folders` that takes every file, trying them in order.
std::vector<ScreenshotAttempt> saveScreenInFirst(const std::vector<std::filesystem::path>& folders,
                                                 const Frame& frame, const std::tm& when);
// What the window's title says of the attempts: where the files went, after the folders that
// could not take them, or that the screen was not saved.
std::string screenshotNotice(const std::vector<ScreenshotAttempt>& attempts);

}  // namespace trenazher::platform::sdl
