#pragma once
// Why a question table could not be opened or read.

#include <string>

namespace trenazher::app {

struct TableError {
  int osError = 0;      // the operating system's error code; 0 when the file itself is unusable
  std::string message;  // names the file and the reason: "QWEST.DBF: the file is empty"
};

}  // namespace trenazher::app
