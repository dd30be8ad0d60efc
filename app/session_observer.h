#pragma once
// What the end of each session tells whoever keeps the results: the journal's row, the web
// page's report to a learning platform.

#include <cstdint>
#include <string>

#include "app/session.h"
#include "platform/platform.h"

namespace trenazher::app {

struct SessionRecord {
  platform::LocalTime when;
  std::string student;  // UTF-8
  std::string bank;     // the bank's folder
  bool training = false;
  // The menu's item was chosen by a key: false for a session the menu began by itself, whose
  // questions answer themselves.
  bool chosenByKey = true;
  std::int64_t endedAt = 0;  // the machine's clock, in hundredths, as AskedQuestion's times
  SessionResult result;
};

class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  // The question table is open and the menu about to show.
  virtual void runStarted() {}
  virtual void sessionEnded(const SessionRecord& session) = 0;
};

}  // namespace trenazher::app
