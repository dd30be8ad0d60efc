#include "app/program.h"

namespace trenazher::app {

int runProgram(Machine& machine) {
  machine.call("SETGRMODE", {4});
  machine.call("INKEY", {10});
  machine.call("SETTMODE", {3});
  return 0;
}

}  // namespace trenazher::app
