/*
 * Checks how fallbackFolders turns a pictures variable, the text of a user-dirs file and a home
 * path into an ordered list of folders. One test walks a table of such inputs and expected lists.
 * The inputs are passed in as strings, so the test sets no environment variable and creates no
 * file.
 */
#include "platform/sdl/screenshot_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trenazher::platform::sdl {
namespace {

struct FolderCase {
  const char* name;
  UserFolders user;
  // Order counts, since the lists are compared whole: the pictures folder comes before home, and a
  // pictures folder equal to home is listed once.
  std::vector<std::string> expected;
};

// $HOME counts only as a whole path component: with home /home/u, $HOME/Pics becomes /home/u/Pics,
// while $HOMEWORK/x and $HOMEDIR are dropped.
const FolderCase kFolders[] = {
    {"VariableFirstThenHome",
     {"/data/pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u"},
     {"/data/pictures", "/home/u"}},
    {"UserDirsUnderHome",
     {"", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u"},
     {"/home/u/Bilder", "/home/u"}},
    {"UserDirsAbsolute",
     {"", "XDG_PICTURES_DIR=\"/srv/pictures\"", "/home/u"},
     {"/srv/pictures", "/home/u"}},
    {"VariableUnderHome", {"$HOME/Pics", "", "/home/u"}, {"/home/u/Pics", "/home/u"}},
    {"RelativeVariableLeftForUserDirs",
     {"Pictures", "XDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/u"},
     {"/home/u/Pictures", "/home/u"}},
    {"CommentsAndOtherFoldersSkipped",
     {"",
      "# XDG_PICTURES_DIR=\"$HOME/no\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "  XDG_PICTURES_DIR=\"$HOME/Images\"\r\n",
      "/home/u"},
     {"/home/u/Images", "/home/u"}},
    {"LaterLineWinsAsInTheShell",
     {"", "XDG_PICTURES_DIR=\"$HOME/old\"\nXDG_PICTURES_DIR=\"$HOME/new\"\n", "/home/u"},
     {"/home/u/new", "/home/u"}},
    {"ShellEscapesInTheName",
     {"", R"(XDG_PICTURES_DIR="$HOME/My \"Pics\" \$1")", "/home/u"},
     {"/home/u/My \"Pics\" $1", "/home/u"}},
    {"PicturesDisabledMeansHomeOnce",
     {"", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/u/"},
     {"/home/u"}},
    {"OnlyHomeItselfIsExpanded",
     {"$HOMEWORK/x", "XDG_PICTURES_DIR=\"$HOMEDIR\"", "/home/u"},
     {"/home/u"}},
    {"UnquotedOrRelativeLinesIgnored",
     {"", "XDG_PICTURES_DIR=$HOME/x\nXDG_PICTURES_DIR=\"Pictures\"\n", "/home/u"},
     {"/home/u"}},
    {"NoHomeNoHomeFolder", {"", "XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""}, {}},
    {"NoHomeButAnAbsolutePicturesFolder", {"/srv/pictures", "", ""}, {"/srv/pictures"}},
    {"NothingKnown", {"", "", ""}, {}},
};

TEST(ScreenshotFolders, PicturesFolderThenHome) {
  for (const auto& c : kFolders) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> folders;
    // Strings are stricter than paths here: path equality would overlook a doubled slash.
    for (const auto& folder : fallbackFolders(c.user)) folders.push_back(folder.string());
    EXPECT_EQ(folders, c.expected);
  }
}

}  // namespace
}  // namespace trenazher::platform::sdl
