#pragma once
// The command line of `trenazher`: the window's options, or a headless run's.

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

}  // namespace trenazher::app
