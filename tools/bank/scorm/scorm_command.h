#pragma once
// trenazher-bank scorm: the bank with the web trainer as a SCORM package, after the bank's check.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "scorm/package.h"

namespace trenazher::bank {

struct ScormChoices {
  std::filesystem::path bank = ".";
  std::filesystem::path out;
  std::string standard = "1.2";
  std::optional<std::string> title;  // default: the bank folder's name
  // Under --title on the menu screen drawn for a bank without its own tren.pic.
  std::string subtitle;
  int mastery = 60;
  std::optional<std::filesystem::path> page;  // the page's index.html
  bool designed = false;
  bool force = false;
};

// The web page a package takes when --page is not given: the one installed beside the tools
// (share/trenazher/web/index.html), else the build tree's (build/web/index.html after
// scripts/web build) above the running program. Empty when neither is there.
std::optional<std::filesystem::path> defaultPage();

// Checks the bank, reporting its errors on `errors` ("QWEST.DBF: record 7: ..."); with none,
// writes the package whole through a temporary file. A bank without its menu screen tren.pic
// gets one drawn from --title; without --title it is refused, as its menu would be empty boxes.
// Returns the exit status: 0 written, 1 refused (the bank's errors, or it could not be written), 2
// wrong usage or an unreadable bank.
int runScorm(const ScormChoices& choices, std::ostream& out, std::ostream& errors);

}  // namespace trenazher::bank
