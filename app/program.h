#pragma once
// The trainer itself: start-up, the main menu loop and the end of the program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/lesson_options.h"
#include "app/machine.h"
#include "app/module_calls.h"
#include "app/session_observer.h"

namespace trenazher::app {

// Runs the trainer over the files of the machine's bank folder (Machine::bankFolder); returns the
// program's exit status. With an observer (the journal), each session that ends is told to it.
int runProgram(Machine& machine, const LessonOptions& options = {},
               SessionObserver* sessions = nullptr);

// runProgram, or the exit status of a run that the platform stopped (ExitStatus).
int runTrainer(Machine& machine, const LessonOptions& options = {},
               SessionObserver* sessions = nullptr);

// The bank's question table in `folder` (empty: the current folder): its file as messages name
// it and its number of records. Nothing when the table cannot be used now; a run then shows why.
struct TableSize {
  std::string file;
  std::uint32_t records = 0;
};
std::optional<TableSize> bankTableSize(const std::filesystem::path& folder);

// The notice box over whatever the screen shows.
void LBL(ModuleCalls& calls);

// The two 18-character lines of the notice box.
std::string noticeLine(int line);

}  // namespace trenazher::app
