#pragma once
// The command line of `trenazher [OPTIONS] [BANK_FOLDER]`: the window's options, or a headless
// run's, and the bank's folder.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <variant>

#include "app/lesson_options.h"

namespace trenazher::app {

struct HeadlessOptions {
  std::string script;
  std::string trace;
  std::string shots;  // where `shot` lines write; a headless run writes nothing without it
  std::string startTime;
  std::string startDate;
};

// The options for lessons, and the journal's file (empty: none).
struct LessonCommand {
  LessonOptions options;
  std::string journal;
};

struct CommandLine {
  std::string adapter = "vga";
  bool headless = false;
  HeadlessOptions headlessRun;
  int scale = 0;  // 0: the largest that fits the desktop
  bool monitorShape = true;
  bool reportFirstFrame = false;
  LessonCommand lesson;
  std::string bankFolder;  // where the bank is; empty: the current folder
};

// The options after the program name, or the exit status after --help, --version or a refused
// line, the text for the user written to `out` or `err`.
std::variant<CommandLine, int> parseCommandLine(std::span<const std::string> arguments,
                                                std::ostream& out, std::ostream& err);

// A bank folder given on the command line names an existing folder (empty: the current folder);
// else the message, naming it and the reason, goes to `err`.
bool bankFolderUsable(const std::string& folder, std::ostream& err);

// A record given with --question is one of the bank's table (0: none given); else the message,
// naming the table and how many records it holds, goes to `err`. A table that cannot be used
// now is left to the run, whose retry prompt says why.
bool questionInBank(std::uint32_t question, const std::string& folder, std::ostream& err);

}  // namespace trenazher::app
