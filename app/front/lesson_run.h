#pragma once
// The trainer with the options for lessons of its command line, the journal a file.

#include "app/front/trainer_command_line.h"
#include "app/machine.h"

namespace trenazher::app {

// Returns the exit status.
int runLesson(Machine& machine, const LessonCommand& lesson);

}  // namespace trenazher::app
