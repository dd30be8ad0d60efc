#pragma once
// `trenazher --headless --script FILE [--trace FILE] [--shots DIR] [--start-time HH:MM:SS]
// [--adapter PRESET]`: the whole program on the headless platform, driven by a key script.

#include <string>
#include <vector>

namespace trenazher::app {

// `arguments` are the command line after the program name; returns the exit status.
int runHeadless(const std::vector<std::string>& arguments);

}  // namespace trenazher::app
