#pragma once
// Watches a run of the whole trainer through its trace and its waits, and stops it at the first
// broken rule: more than 40 question screens in a session, a question screen that shows another
// record than the table's moves lead to, a report that does not add up, or a program that keeps
// calling without ever waiting.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/call_record.h"

namespace trenazher::hardening {

struct InvariantBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a watched run went through, added up over the runs a watch sees.
struct WatchCounts {
  std::uint64_t calls = 0;
  std::uint64_t waits = 0;
  std::uint64_t sessions = 0;      // sessions that showed at least one question
  std::uint64_t fullSessions = 0;  // sessions that showed the most questions a session counts
  std::uint64_t questionScreens = 0;
  std::uint64_t verdicts = 0;
  std::uint64_t reports = 0;

  WatchCounts& operator+=(const WatchCounts& other) {
    calls += other.calls;
    waits += other.waits;
    sessions += other.sessions;
    fullSessions += other.fullSessions;
    questionScreens += other.questionScreens;
    verdicts += other.verdicts;
    reports += other.reports;
    return *this;
  }
};

class TrainerWatch {
 public:
  // `questionLines` are the QWEST1 fields of the table's records, in record order, as a session
  // reads them (CP866, at the field's full width); empty when the table cannot serve a session.
  explicit TrainerWatch(std::vector<std::string> questionLines, int callsBetweenWaits = 5000);

  // One call of the machine's trace. Throws InvariantBroken.
  void onCall(const graphics::CallRecord& call);
  // The program starts to wait for a key or for time to pass.
  void onWait();
  // A new run of the program over the same table: the table opens on record 1 again.
  void restart();

  const WatchCounts& counts() const { return counts_; }

 private:
  [[noreturn]] void broken(const std::string& why, const graphics::CallRecord& call) const;
  void questionScreen(const graphics::CallRecord& call);
  void verdict(bool right);
  void endSession();
  void applyPendingMove();
  std::uint32_t next(std::uint32_t record) const;
  std::uint32_t previous(std::uint32_t record) const;

  std::vector<std::string> questionLines_;
  int callsBetweenWaits_;
  int callsSinceWait_ = 0;
  WatchCounts counts_;

  // The table's current record as the session's moves leave it.
  std::uint32_t position_ = 1;
  // A move of the training arrows, made when the next question screen (or the end of the
  // session) shows that the entry was taken.
  int pendingMove_ = 0;
  bool training_ = false;
  bool lineOneDue_ = false;
  int screens_ = 0;
  int verdicts_ = 0;
  int rights_ = 0;
};

}  // namespace trenazher::hardening
