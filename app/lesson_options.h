#pragma once
// Options for a lesson, all off by default: without them every session runs as it always has.

#include <cstdint>
#include <string>

namespace trenazher::app {

struct LessonOptions {
  // Every screen that goes on by itself after some seconds waits for a key instead: the menu
  // never chooses by itself, so no session answers by itself.
  bool patient = false;
  // A test asks each record once, in table order from record 1, and ends when the table is
  // through or the most questions of a session have been asked.
  bool once = false;
  // Not 0: the run begins with a training session at this record (counted from 1, in file order)
  // instead of the menu; when it ends, the menu comes as after any session. A record beyond the
  // table is not started: the menu comes first, and the run says why.
  std::uint32_t question = 0;
  // The student's name for the journal, in UTF-8.
  std::string student;
  // The bank as the journal names it, in UTF-8 (the web page's chosen folder, whose path the
  // browser keeps to itself); empty: the bank folder's path.
  std::string bank;
};

// The limit of a key wait that would end after `seconds`: none at all for a patient lesson.
inline int keyWaitSeconds(int seconds, const LessonOptions& options) {
  return options.patient ? 0 : seconds;
}

}  // namespace trenazher::app
