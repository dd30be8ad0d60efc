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

SavedScreen saveScreen(const std::filesystem::path& folder, const Frame& frame,
                       const std::tm& when) {
  const Frame shaped = aspectCorrected(frame);
  const bool differs = shaped.width != frame.width || shaped.height != frame.height;
  SavedScreen saved;
  const auto paths = screenshotPaths(folder, when, differs);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (auto error = writePng(paths[i], i == 0 ? frame : shaped)) {
      saved.error = *error;
      return saved;
    }
    saved.files.push_back(paths[i]);
  }
  return saved;
}

std::vector<ScreenshotAttempt> saveScreenInFirst(const std::vector<std::filesystem::path>& folders,
                                                 const Frame& frame, const std::tm& when) {
  std::vector<ScreenshotAttempt> attempts;
  for (const auto& folder : folders) {
    attempts.push_back({folder, saveScreen(folder, frame, when)});
    SavedScreen& saved = attempts.back().saved;
    if (saved.error.empty()) break;
    for (const auto& written : saved.files) {
      std::error_code ignored;
      std::filesystem::remove(written, ignored);
    }
    saved.files.clear();
  }
  return attempts;
}

std::string screenshotNotice(const std::vector<ScreenshotAttempt>& attempts) {
  std::string notice;
  for (const auto& attempt : attempts) {
    if (!notice.empty()) notice += "; ";
    if (!attempt.saved.error.empty()) {
      notice += "cannot save in " + attempt.folder.string();
      continue;
    }
    notice += "saved";
    for (std::size_t i = 0; i < attempt.saved.files.size(); ++i) {
      notice += (i == 0 ? " " : ", ") + attempt.saved.files[i].filename().string();
    }
    return notice + " in " + attempt.folder.string();
  }
  return attempts.empty() ? "the screen was not saved: no folder to save it in"
                          : "the screen was not saved: " + attempts.back().saved.error;
}

}  // namespace trenazher::platform::sdl
