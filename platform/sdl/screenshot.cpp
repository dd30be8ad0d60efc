#include "platform/sdl/screenshot.h"

#include "platform/png/png_file.h"
#include "platform/presentation.h"

namespace trenazher::platform::sdl {

std::vector<std::filesystem::path> screenshotPaths(const std::filesystem::path& folder,
                                                   const std::tm& when, bool withMonitorShape) {
  for (int n = 1;; ++n) {
    std::vector<std::filesystem::path> paths;
    for (const auto& name : screenshotNames(when, withMonitorShape, n))
      paths.push_back(folder / name);
    bool taken = false;
    for (const auto& path : paths) {
      std::error_code ignored;
      taken = taken || std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    }
    if (!taken) return paths;
  }
}

Result<std::vector<std::filesystem::path>> saveScreen(const std::filesystem::path& folder,
                                                      const Frame& frame, const std::tm& when) {
  const Frame shaped = aspectCorrected(frame);
  const bool differs = shaped.width != frame.width || shaped.height != frame.height;
  std::vector<std::filesystem::path> files;
  const auto paths = screenshotPaths(folder, when, differs);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const Status written = writePng(paths[i], i == 0 ? frame : shaped);
    if (!written) {
      for (const auto& file : files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
      }
      return written.error();
    }
    files.push_back(paths[i]);
  }
  return files;
}

std::vector<ScreenshotAttempt> saveScreenInFirst(const std::vector<std::filesystem::path>& folders,
                                                 const Frame& frame, const std::tm& when) {
  std::vector<ScreenshotAttempt> attempts;
  for (const auto& folder : folders) {
    attempts.push_back({folder, saveScreen(folder, frame, when)});
    if (attempts.back().saved) break;
  }
  return attempts;
}

std::string screenshotNotice(const std::vector<ScreenshotAttempt>& attempts) {
  std::string notice;
  for (const auto& attempt : attempts) {
    if (!notice.empty()) notice += "; ";
    if (!attempt.saved) {
      notice += "cannot save in " + attempt.folder.string();
      continue;
    }
    const auto& files = *attempt.saved;
    notice += "saved";
    for (std::size_t i = 0; i < files.size(); ++i) {
      notice += (i == 0 ? " " : ", ") + files[i].filename().string();
    }
    return notice + " in " + attempt.folder.string();
  }
  return attempts.empty() ? "the screen was not saved: no folder to save it in"
                          : "the screen was not saved: " + attempts.back().saved.error().message();
}

}  // namespace trenazher::platform::sdl
