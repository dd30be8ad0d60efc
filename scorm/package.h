#pragma once
// A question bank with the web trainer as a SCORM package, one activity for a learning platform:
// imsmanifest.xml (SCORM 1.2 or 2004 4th edition), the web page with its run-time API script
// (scorm.js), package.js with the package's settings for the page, and the bank under bank/.
// The command-line tool and the web page's button both make their packages here.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "scorm/zip.h"

namespace trenazher::scorm {

enum class Standard { k12, k2004 };

struct PackageSettings {
  Standard standard = Standard::k12;
  std::string title;  // UTF-8; the platform shows it as the activity's name
  int mastery = 60;   // the pass mark: right answers as a percentage of the questions asked
  // The trainer runs as the design has it; else as a lesson (the menu waits, a test asks each
  // question once, from record 1).
  bool designed = false;
  // The menu screen (tren.pic's bytes) packed for a bank that has none of its own; empty: the
  // bank's own, or none.
  std::string menuScreen;
};

// The trainer's web page's files, the one list of them: the page's build (app/web/page/
// assemble.py) puts them in its folder and its service worker keeps them, the page's button
// (scorm.js) fetches them, and a package carries them from the page's folder (index.html its
// launch page). The page in a package registers no service worker, but its offline.js, manifest
// and icons come along, so that every file the page names is there.
inline constexpr std::array<std::string_view, 14> kPageFiles = {
    "index.html",     "page.css",        "page.js",      "scorm.js",
    "touch.js",       "reader.js",       "offline.js",   "trenazher.js",
    "trenazher.wasm", "icon-192.png",    "icon-512.png", "manifest.webmanifest",
    "files.js",       "platform-page.js"};

// Where the bank's files go inside the package.
inline constexpr std::string_view kBankFolder = "bank/";

// Why the settings cannot make a package (a title that is empty, too long or not UTF-8, a
// mastery outside 0..100); nothing when they can.
Status checkSettings(const PackageSettings& settings);

// The bank's files as the trainer finds them in `folder` (in any letter case): the question
// table, tren.pic and every picture the records name, each once; names relative to `folder`.
// A file the trainer would not find is left out (check names it); a picture named outside the
// folder (platform::staysInFolder) is an error naming its record.
Result<std::vector<std::string>> bankFiles(const std::filesystem::path& folder);

// bankFiles, but with a picture named outside the folder as the trainer finds it: every file of
// the bank that the trainer reads.
Result<std::vector<std::string>> bankInputs(const std::filesystem::path& folder);

// Why `output` may not be written: it is one of the bank's files (bankInputs), which writing it
// would destroy; nothing when it is none of them, or when `folder` holds no bank.
Status notABankFile(const std::filesystem::path& output, const std::filesystem::path& folder);

// The package's name for a bank file: under bank/, '/' between folders, the name in UTF-8 (a
// CP866 name converted, which the trainer finds as well).
std::string packagedName(std::string_view bankFile);

// imsmanifest.xml for a package holding `files` (every file but the manifest itself).
std::string manifest(const PackageSettings& settings, const std::vector<std::string>& files);

// package.js: the settings and the bank's files, for the page.
std::string settingsScript(const PackageSettings& settings,
                           const std::vector<std::string>& bankNames);

// The page's index.html with package.js loaded before its scripts.
Result<std::string> launchPage(std::string_view index);

// The package, handed to `write` as it is made: the page's files from `pageFolder`, the bank's
// from `bankFolder` (with the settings' menu screen as its tren.pic when it has none). The files'
// sizes are added up first, so that a package beyond the zip's 4 GiB is refused before anything is
// read or written; then each file is read when its turn comes, so that memory holds one file at a
// time. Errors name the file.
Status writePackage(const PackageSettings& settings, const std::filesystem::path& pageFolder,
                    const std::filesystem::path& bankFolder, ZipTime when,
                    const ZipWriter::Write& write);

// writePackage's bytes, whole (the web page's button).
Result<std::string> makePackage(const PackageSettings& settings,
                                const std::filesystem::path& pageFolder,
                                const std::filesystem::path& bankFolder, ZipTime when);

}  // namespace trenazher::scorm
