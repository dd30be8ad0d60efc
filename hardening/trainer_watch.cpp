#include "hardening/trainer_watch.h"

#include <cstdio>
#include <string_view>

#include "app/session.h"
#include "app/texts.h"
#include "graphics/trace_format.h"

namespace trenazher::hardening {
namespace {

namespace texts = app::texts;

std::string traced(std::string_view cp866) {
  return graphics::formatValue(graphics::Value(std::string(cp866)));
}

// The call of a trace line: what follows the time.
std::string_view callOf(const std::string& line) {
  const auto space = line.find(' ');
  return space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
}

bool starts(std::string_view call, std::string_view prefix) {
  return call.substr(0, prefix.size()) == prefix;
}

// The number after " -> " at the end of a call, or -1000 when there is none.
int resultOf(std::string_view call) {
  const auto arrow = call.rfind(" -> ");
  if (arrow == std::string_view::npos) return -1000;
  int value = -1000;
  std::sscanf(std::string(call.substr(arrow + 4)).c_str(), "%d", &value);
  return value;
}

struct Prefixes {
  std::string title = "GSAY(0, 2, " + traced(texts::kTitle) + ", 13)";
  std::string training = "GSAY(0, 62, " + traced(texts::kModeTraining);
  std::string testing = "GSAY(0, 40, " + traced(texts::kModeTesting);
  std::string lineOne = "GSAY(2, ";
  std::string invalid = "GSAY(19, 16, " + traced(texts::kInvalidAnswer);
  std::string wrong = "GSAY(17, 10, " + traced(texts::kWrong);
  std::string right = "GSAY(17, 10, " + traced(texts::kRight);
  std::string report = "GSAY(21, 17, ";
  std::string screenPicture = "LOADHALO(";
  std::string lastKey = "LASTKEY()";
};

const Prefixes& prefixes() {
  static const Prefixes instance;
  return instance;
}

}  // namespace

TrainerWatch::TrainerWatch(std::vector<std::string> questionLines, int callsBetweenWaits)
    : callsBetweenWaits_(callsBetweenWaits) {
  for (const std::string& line : questionLines) shownLines_.push_back(traced(line) + ", 11)");
}

void TrainerWatch::broken(const std::string& why, const std::string& line) const {
  throw InvariantBroken(why + " (at `" + line + "`)");
}

std::uint32_t TrainerWatch::next(std::uint32_t record) const {
  return record >= shownLines_.size() ? 1 : record + 1;
}

std::uint32_t TrainerWatch::previous(std::uint32_t record) const {
  return record <= 1 ? static_cast<std::uint32_t>(shownLines_.size()) : record - 1;
}

void TrainerWatch::applyPendingMove() {
  if (pendingMove_ > 0) position_ = next(position_);
  if (pendingMove_ < 0) position_ = previous(position_);
  pendingMove_ = 0;
}

void TrainerWatch::endSession() {
  applyPendingMove();
  if (screens_ > 0) ++counts_.sessions;
  if (screens_ == app::kMaxQuestions) ++counts_.fullSessions;
  screens_ = 0;
  verdicts_ = 0;
  rights_ = 0;
  lineOneDue_ = false;
}

void TrainerWatch::restart() {
  endSession();
  position_ = 1;
  callsSinceWait_ = 0;
}

void TrainerWatch::onWait() {
  ++counts_.waits;
  callsSinceWait_ = 0;
}

void TrainerWatch::onCall(const std::string& line) {
  ++counts_.calls;
  if (++callsSinceWait_ > callsBetweenWaits_) {
    broken(std::to_string(callsSinceWait_) + " calls without waiting", line);
  }
  const Prefixes& p = prefixes();
  const std::string_view call = callOf(line);

  if (starts(call, p.screenPicture)) {
    endSession();
  } else if (starts(call, p.title)) {
    applyPendingMove();
    ++counts_.questionScreens;
    if (++screens_ > app::kMaxQuestions) broken("a question screen past the 40th", line);
    if (shownLines_.empty()) broken("a question screen over a table with no questions", line);
    lineOneDue_ = true;
  } else if (starts(call, p.training)) {
    training_ = true;
  } else if (starts(call, p.testing)) {
    training_ = false;
  } else if (starts(call, "GSAY(0, 68, ")) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d", screens_);
    if (!starts(call, "GSAY(0, 68, " + traced(std::string(texts::kQuestionNumber) + number))) {
      broken("question number " + std::to_string(screens_) + " not shown", line);
    }
  } else if (lineOneDue_ && starts(call, p.lineOne)) {
    lineOneDue_ = false;
    // GSAY(2, <column>, <line>, 11): the column is a number, so the line follows the first ", ".
    const auto comma = call.find(", ", p.lineOne.size());
    const std::string& want = shownLines_[position_ - 1];
    if (comma == std::string_view::npos || call.substr(comma + 2, want.size()) != want) {
      broken("the question screen does not show record " + std::to_string(position_), line);
    }
  } else if (starts(call, p.lastKey)) {
    const int code = resultOf(call);
    pendingMove_ = training_ && code == 5 ? -1 : training_ && code == 24 ? 1 : 0;
  } else if (starts(call, p.invalid)) {
    pendingMove_ = 0;
  } else if (starts(call, p.wrong) || starts(call, p.right)) {
    ++counts_.verdicts;
    ++verdicts_;
    if (starts(call, p.right)) ++rights_;
    pendingMove_ = 0;
    position_ = next(position_);
  } else if (starts(call, p.report)) {
    ++counts_.reports;
    const std::string want =
        p.report + traced(std::string(texts::kAnsweredRight) + std::to_string(rights_) +
                          std::string(texts::kOutOf) + std::to_string(verdicts_) +
                          std::string(texts::kQuestions));
    if (!starts(call, want)) {
      broken(
          "the report does not say " + std::to_string(rights_) + " of " + std::to_string(verdicts_),
          line);
    }
  }
}

}  // namespace trenazher::hardening
