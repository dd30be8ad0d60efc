/*
 * Writes a frame as one PNG or two and words the outcome for the user. saveScreenInFirst collects
 * one saveScreen result for each folder tried and stops at the first success, so only its last
 * entry can hold files. screenshotNotice relies on that order.
 */
#include "platform/sdl/screenshot.h"

#include "base/messages.h"
#include "platform/file/file_writes.h"
#include "platform/png/png_file.h"
#include "platform/presentation.h"

namespace trenazher::platform::sdl {

std::vector<std::filesystem::path> screenshotPaths(const std::filesystem::path& folder,
                                                   const std::tm& when, bool withMonitorShape) {
  // The number goes up until every name of the set is free, so a pair always shares it: if only
  // the second name is taken at 1, both files move on to 2.
  for (int n = 1;; ++n) {
    std::vector<std::filesystem::path> paths;
    for (const auto& name : screenshotNames(when, withMonitorShape, n))
      paths.push_back(folder / name);
    bool taken = false;
    for (const auto& path : paths) {
      std::error_code ignored;
      // symlink_status does not follow links, so a link whose target is gone still counts as a
      // taken name.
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
      // Only finished files are in the list, so when the second PNG fails, the first is taken
      // back.
      for (const auto& file : files) removeOwnFile(file);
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
      notice += tr("cannot save in {1}", attempt.folder);
      continue;
    }
    std::string names;
    for (const auto& file : *attempt.saved) {
      names += (names.empty() ? "" : ", ") + file.filename().string();
    }
    return notice + tr("saved {1} in {2}", names, attempt.folder);
  }
  // Reached only when no folder worked; the text gathered above is dropped for the last folder's
  // error.
  return attempts.empty()
             ? tr("the screen was not saved: no folder to save it in")
             : tr("the screen was not saved: {1}", attempts.back().saved.error().message());
}

}  // namespace trenazher::platform::sdl
