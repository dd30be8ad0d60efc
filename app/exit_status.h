#pragma once
// The exit statuses of the trainer and of the tools that run it.

namespace trenazher::app {

enum ExitStatus : int {
  kExitLeft = 0,              // left through the menu, the retry question or the window
  kExitCannotGoOn = 1,        // no window, no 640 x 350 mode, a screen file not written
  kExitWrongCommandLine = 2,  // an option or a file named on the command line is refused
  kExitScriptEnded = 3,       // a headless run's key script had nothing more for a wait
  kExitPageStopped = -1,      // the web page ended the run (what the page is told, not a process's)
};

}  // namespace trenazher::app
