/*
 * Answers a headless run with a message on stderr and status 2.
 */
#include "app/headless_run.h"

#include <iostream>

namespace trenazher::app {

int runHeadless(const std::vector<std::string>&) {
  std::cerr << "trenazher: --headless is not available yet\n";
  return 2;
}

}  // namespace trenazher::app
