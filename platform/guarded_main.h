#pragma once
// How every program's main ends: with a message and its status whatever happens. Memory that
// runs out, or any other exception that escapes, ends the program with `failed` after a
// message naming the program; and standard output is flushed and checked, so that output lost
// on a full disk or a closed pipe is a failure (`outputLost`), not a success.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <utility>

#include "base/excerpt.h"
#include "base/messages.h"

namespace trenazher::platform {

// Flushes standard output: false when anything written to it was lost.
inline bool flushStandardOutput() {
  std::cout.flush();
  const bool streamFailed = !std::cout;
  const bool fileFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  return !streamFailed && !fileFailed;
}

// Set once a program has told that standard output is lost: the last flush of guardedMain then
// keeps quiet of it, so that the loss is told once.
inline bool& standardOutputLossTold() {
  static bool told = false;
  return told;
}

// The statuses a program ends with when its body cannot: a program whose manual gives output
// lost on standard output a status of its own (trenazher-bank's 2) says so here, while memory
// that runs out is a failure (1) like any other.
struct EndStatuses {
  int failed;      // memory ran out, or the body threw
  int outputLost;  // standard output could not be written, the body having said 0
};

// Also takes the user's language for the messages, first of all.
template <typename Body>
int guardedMain(std::string_view program, EndStatuses statuses, Body&& body) noexcept {
  const int failedStatus = statuses.failed;
  int status = failedStatus;
  // A closed pipe is a write that fails, told and counted as any other, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    useSystemLanguage();
    status = body();
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": " << tr("out of memory") << '\n';
    status = failedStatus;
  } catch (const std::exception& error) {
    std::cerr << program << ": " << base::shownMessage(tr("cannot go on: {1}", error.what()))
              << '\n';
    status = failedStatus;
  } catch (...) {
    std::cerr << program << ": " << tr("cannot go on") << '\n';
    status = failedStatus;
  }
  if (!flushStandardOutput()) {
    if (!standardOutputLossTold()) {
      std::cerr << program << ": " << tr("standard output: write error") << '\n';
    }
    if (status == 0) status = statuses.outputLost;
  }
  return status;
}

// A program with one status for every failure.
template <typename Body>
int guardedMain(std::string_view program, int failedStatus, Body&& body) noexcept {
  return guardedMain(program, EndStatuses{failedStatus, failedStatus}, std::forward<Body>(body));
}

}  // namespace trenazher::platform
