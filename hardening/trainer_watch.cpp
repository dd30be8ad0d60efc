/*
 * Follows the calls of a running trainer and throws when they disagree with a model of the session
 * kept here. onCall recognises screens by name, position and text, and updates the expected
 * record, the training or testing mode and the tallies of screens, verdicts and right answers. A
 * move asked for by a key stays pending until the next question screen or the end of the session,
 * because a later call can still cancel it. onWait clears the count that limits calls between
 * waits.
 */
#include "hardening/trainer_watch.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "app/session.h"
#include "app/texts.h"
#include "graphics/colours.h"
#include "graphics/key_codes.h"
#include "graphics/trace_format.h"
#include "question_table/session_layout.h"

namespace trenazher::hardening {
namespace {

namespace texts = app::texts;
namespace colour = graphics::colour;
namespace key = graphics::key_code;
namespace layout = question_table::layout;

using graphics::CallRecord;
using graphics::Value;

// GSAY(row, column, ...) at that place.
bool saysAt(const CallRecord& call, int row, int column) {
  // The size test must come first, as three arguments are read after it. Value comparison includes
  // the kind, so a text "1" does not match row 1.
  return call.name == "GSAY" && call.arguments.size() >= 3 && call.arguments[0] == Value(row) &&
         call.arguments[1] == Value(column) && call.arguments[2].isText();
}

// GSAY(row, column, text, ...) with exactly that text, and the colour when one is given.
bool says(const CallRecord& call, int row, int column, std::string_view text,
          std::optional<int> colour = std::nullopt) {
  if (!saysAt(call, row, column) || call.arguments[2].text() != text) return false;
  return !colour || (call.arguments.size() == 4 && call.arguments[3] == Value(*colour));
}

// The number a call returned, or -1000 when it returned none.
int resultOf(const CallRecord& call) {
  return call.result.isNumber() ? static_cast<int>(call.result.number()) : -1000;
}

std::string questionNumber(int screen) {
  char number[8];
  // Padded to two places: 7 gives a blank and 7, 12 gives 12.
  std::snprintf(number, sizeof number, "%2d", screen);
  return std::string(texts::kQuestionNumber) + number;
}

std::string report(int rights, int verdicts) {
  return std::string(texts::kAnsweredRight) + std::to_string(rights) + std::string(texts::kOutOf) +
         std::to_string(verdicts) + std::string(texts::kQuestions);
}

}  // namespace

TrainerWatch::TrainerWatch(std::vector<std::string> questionLines, int callsBetweenWaits)
    : questionLines_(std::move(questionLines)), callsBetweenWaits_(callsBetweenWaits) {}

void TrainerWatch::broken(const std::string& why, const CallRecord& call) const {
  throw InvariantBroken(why + " (at `" + graphics::formatCall(call) + "`)");
}

// Records count from 1 and wrap round: of three records, 3 is followed by 1.
std::uint32_t TrainerWatch::next(std::uint32_t record) const {
  return record >= questionLines_.size() ? 1 : record + 1;
}

std::uint32_t TrainerWatch::previous(std::uint32_t record) const {
  return record <= 1 ? static_cast<std::uint32_t>(questionLines_.size()) : record - 1;
}

void TrainerWatch::applyPendingMove() {
  if (pendingMove_ > 0) position_ = next(position_);
  if (pendingMove_ < 0) position_ = previous(position_);
  pendingMove_ = 0;
}

// The pending move is applied first because the position outlives the session: the next one is
// expected to go on from there. A session that showed no question is not counted.
void TrainerWatch::endSession() {
  applyPendingMove();
  if (screens_ > 0) ++counts_.sessions;
  if (screens_ == app::kMaxQuestions) ++counts_.fullSessions;
  screens_ = 0;
  verdicts_ = 0;
  rights_ = 0;
  lineOneDue_ = false;
}

// For a new run of the program: unlike endSession alone, it also goes back to the first record.
void TrainerWatch::restart() {
  endSession();
  position_ = 1;
  callsSinceWait_ = 0;
}

void TrainerWatch::onWait() {
  ++counts_.waits;
  callsSinceWait_ = 0;
}

void TrainerWatch::onCall(const CallRecord& call) {
  ++counts_.calls;
  // The count goes up before the test, so with a limit of 5000 the 5001st call in a row throws.
  if (++callsSinceWait_ > callsBetweenWaits_) {
    broken(std::to_string(callsSinceWait_) + " calls without waiting", call);
  }
  if (call.name == "LOADHALO") {
    endSession();
  } else if (says(call, layout::kTitleRow, layout::kTitleColumn, texts::kTitle,
                  colour::kLightMagenta)) {
    questionScreen(call);
  } else if (says(call, layout::kTitleRow, layout::kTrainingModeColumn, texts::kModeTraining)) {
    training_ = true;
  } else if (says(call, layout::kTitleRow, layout::kTestingModeColumn, texts::kModeTesting)) {
    training_ = false;
  } else if (saysAt(call, layout::kTitleRow, layout::kQuestionNumberColumn)) {
    // The title call has already raised screens_, so the first question screen must show 1. This
    // relies on the title being written before the number.
    if (!says(call, layout::kTitleRow, layout::kQuestionNumberColumn, questionNumber(screens_))) {
      broken("question number " + std::to_string(screens_) + " not shown", call);
    }
  } else if (lineOneDue_ && call.name == "GSAY" && !call.arguments.empty() &&
             call.arguments[0] == Value(layout::kQuestionRow)) {
    // Cleared at the first GSAY on the question row after a title, so later texts on that row are
    // not compared.
    lineOneDue_ = false;
    const std::string& want = questionLines_[position_ - 1];
    if (call.arguments.size() != 4 || call.arguments[2] != Value(want) ||
        call.arguments[3] != Value(colour::kLightCyan)) {
      broken("the question screen does not show record " + std::to_string(position_), call);
    }
  } else if (call.name == "LASTKEY") {
    const int code = resultOf(call);
    // Each key read replaces the move before it: Up gives -1 and Down 1 in training, while any
    // other key, or any key in testing, gives 0.
    pendingMove_ = training_ && code == key::kUp ? -1 : training_ && code == key::kDown ? 1 : 0;
  } else if (says(call, layout::kMessageRow, layout::kMessageColumn, texts::kInvalidAnswer)) {
    // A refused answer cancels the move, so the same record is expected to stay.
    pendingMove_ = 0;
  } else if (says(call, layout::kVerdictRow, layout::kVerdictColumn, texts::kWrong) ||
             says(call, layout::kVerdictRow, layout::kVerdictColumn, texts::kRight)) {
    verdict(says(call, layout::kVerdictRow, layout::kVerdictColumn, texts::kRight));
  } else if (saysAt(call, layout::kReportCountRow, layout::kReportCountColumn)) {
    ++counts_.reports;
    // The expected text is built from the verdicts counted since the session began, not from
    // anything the program reports about itself.
    if (!says(call, layout::kReportCountRow, layout::kReportCountColumn,
              report(rights_, verdicts_))) {
      broken(
          "the report does not say " + std::to_string(rights_) + " of " + std::to_string(verdicts_),
          call);
    }
  }
}

void TrainerWatch::questionScreen(const CallRecord& call) {
  // The move must be made before the first line is compared, or the check would expect the record
  // that was just left.
  applyPendingMove();
  ++counts_.questionScreens;
  if (++screens_ > app::kMaxQuestions) broken("a question screen past the 40th", call);
  if (questionLines_.empty()) broken("a question screen over a table with no questions", call);
  lineOneDue_ = true;
}

// A verdict moves on to the next record by itself. The pending move is dropped so that the next
// question screen does not move a second time.
void TrainerWatch::verdict(bool right) {
  ++counts_.verdicts;
  ++verdicts_;
  if (right) ++rights_;
  pendingMove_ = 0;
  position_ = next(position_);
}

}  // namespace trenazher::hardening
