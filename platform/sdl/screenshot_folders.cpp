/*
 * Finds the folders that can take a screenshot when another place is wanted: the user's pictures
 * folder, then the home folder. One function gathers the environment and the text of
 * user-dirs.dirs into a UserFolders, and the other turns that into a list without touching the
 * system. Values that do not lead to an absolute path are passed over.
 */
#include "platform/sdl/screenshot_folders.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/file/input_file.h"

namespace trenazher::platform::sdl {
namespace {

constexpr std::string_view kPicturesName = "XDG_PICTURES_DIR";
// user-dirs.dirs holds a dozen short lines; anything larger is not one.
constexpr std::uint64_t kUserDirsLimitBytes = 64 * 1024;

// An absolute folder: "/..." as it stands, "$HOME" or "$HOME/..." under the home folder.
std::optional<std::filesystem::path> absoluteFolder(std::string_view value,
                                                    const std::string& home) {
  constexpr std::string_view kHome = "$HOME";
  // The character after the name is checked so that "$HOMEWORK/a" is not read as the home folder
  // followed by "WORK/a".
  if (value.substr(0, kHome.size()) == kHome &&
      (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty() || home.front() != '/') return std::nullopt;
    value.remove_prefix(kHome.size());
    // Joined as text, because the rest starts with '/' and the path operator would let it replace
    // the home folder.
    return std::filesystem::path(home + std::string(value));
  }
  if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
  return std::nullopt;
}

// The value of the last `XDG_PICTURES_DIR="..."` line (shell quoting, as the desktop writes it).
std::optional<std::string> picturesLine(std::string_view text) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may have no newline; the minimum keeps the removal within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    if (line.substr(0, kPicturesName.size()) != kPicturesName) continue;
    line.remove_prefix(kPicturesName.size());
    if (line.size() < 3 || line[0] != '=' || line[1] != '"' || line.back() != '"') continue;
    // Takes off the equals sign and both quotes: ="$HOME/P" has 11 characters, and the 8 from
    // index 2 are the value.
    line = line.substr(2, line.size() - 3);
    std::string value;
    bool escaped = false;
    for (char c : line) {
      // A backslash is dropped and the character after it kept as it is, so a doubled one gives a
      // single backslash.
      if (!escaped && c == '\\') {
        escaped = true;
        continue;
      }
      escaped = false;
      value += c;
    }
    found = value;
  }
  return found;
}

std::string variable(const char* name) {
  // An unset variable comes back as null, from which a std::string must not be built; it ends up
  // the same as an empty one.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::filesystem::path> fallbackFolders(const UserFolders& user) {
  std::vector<std::filesystem::path> folders;
  auto add = [&folders](std::filesystem::path folder) {
    // "/home/u/" and "/home/u" are one folder.
    if (!folder.has_filename()) folder = folder.parent_path();
    // Pictures set to "$HOME/" name the home folder itself, which would otherwise be tried twice.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  };
  auto pictures = absoluteFolder(user.picturesVariable, user.home);
  // The file's line counts only when the variable gives no usable folder.
  if (!pictures) {
    if (auto line = picturesLine(user.userDirs)) pictures = absoluteFolder(*line, user.home);
  }
  if (pictures) add(*pictures);
  if (!user.home.empty() && user.home.front() == '/') add(user.home);
  return folders;
}

UserFolders userFoldersOfThisUser() {
  UserFolders user;
  user.picturesVariable = variable("XDG_PICTURES_DIR");
  user.home = variable("HOME");
  std::filesystem::path config = variable("XDG_CONFIG_HOME");
  // An unset or relative XDG_CONFIG_HOME falls back to .config in the home folder; without a home
  // either, the file is not read.
  if (!config.is_absolute()) {
    if (user.home.empty()) return user;
    config = std::filesystem::path(user.home) / ".config";
  }
  auto text = readWholeFile(config / "user-dirs.dirs", kUserDirsLimitBytes);
  if (text) user.userDirs = std::move(*text);
  return user;
}

}  // namespace trenazher::platform::sdl
