#pragma once
// Where Print Screen saves when the current folder cannot be written: the user's pictures
// folder, as the desktop names it, else the home folder.

#include <filesystem>
#include <string>
#include <vector>

namespace trenazher::platform::sdl {

// What names the user's folders.
struct UserFolders {
  std::string picturesVariable;  // XDG_PICTURES_DIR from the environment
  std::string userDirs;          // the text of user-dirs.dirs, as the desktop writes it
  std::string home;              // HOME
};

// The folders to try after the current one, in order: the pictures folder (from the variable
// when it names an absolute path, else from user-dirs.dirs), then the home folder; none twice.
std::vector<std::filesystem::path> fallbackFolders(const UserFolders& user);

// The user's folders as the environment and $XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs name
// them.
UserFolders userFoldersOfThisUser();

}  // namespace trenazher::platform::sdl
