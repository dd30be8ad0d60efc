#pragma once
// The trainer itself: what runs once the machine stands.

#include "app/machine.h"

namespace trenazher::app {

// Runs the trainer over the files of the current folder; returns the program's exit status.
int runProgram(Machine& machine);

}  // namespace trenazher::app
