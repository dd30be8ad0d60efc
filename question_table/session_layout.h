#pragma once
// The fields a question session reads from every record of the table.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "question_table/dbf_reader.h"

namespace trenazher::question_table {

// Two question lines, two lines of each of three answer variants, five lines of the answer
// text, the picture's file name and the number of the right variant.
inline constexpr std::array<std::string_view, 15> kSessionFields = {
    "QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
    "ANSW1",  "ANSW2",  "ANSW3", "ANSW4", "ANSW5", "PICT",  "RNQ"};

// The fields shown as lines of text on the question and answer screens: all but PICT and RNQ.
inline constexpr std::span<const std::string_view> kScreenLineFields{kSessionFields.data(), 13};

// Where the question screen puts its texts and its picture: rows and columns of the 80 x 25 grid
// of 8 x 14 pixel cells of the 640 x 350 mode, counted from 0. The session draws by these, and
// the bank check judges by them what a question would show.
namespace layout {
inline constexpr int kColumns = 80;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr std::uint8_t kModeIndex = 4;  // the 640 x 350 mode of the mode table

// A table without records: a line that says so, and one asking for a key, each centred.
inline constexpr int kNoQuestionsRow = 12;
inline constexpr int kNoQuestionsKeyRow = 14;

// The title row: the program's name, the mode, and in a test the question's number.
inline constexpr int kTitleRow = 0;
inline constexpr int kTitleColumn = 2;
inline constexpr int kTrainingModeColumn = 62;
inline constexpr int kTestingModeColumn = 40;
inline constexpr int kQuestionNumberColumn = 68;

inline constexpr int kQuestionRow = 2;  // QWEST1; QWEST2 one row below
inline constexpr int kVariantsTitleRow = 6;
inline constexpr int kVariantsTitleColumn = 10;
// The row of line 1 of variant v (1 to 3); line 2 is one below, and 35 blanks one further.
constexpr int variantRow(int v) {
  return 8 + 3 * (v - 1);
}
inline constexpr int kVariantBlanks = 35;
// The question's picture, its top-left corner at this pixel; drawn after the variants, so it
// covers what they write from its column on.
inline constexpr int kPictureX = 320;
inline constexpr int kPictureY = 70;
inline constexpr int kPictureColumn = kPictureX / kCellWidth;
inline constexpr int kPictureFirstRow = kPictureY / kCellHeight;
inline constexpr int kPictureMaxWidth = kScreenWidth - kPictureX;
inline constexpr int kPictureMaxHeight = kScreenHeight - kPictureY;
inline constexpr int kPromptRow = 17;
inline constexpr int kPromptColumn = 1;
inline constexpr int kEntryColumn = 35;
inline constexpr int kMessageRow = 19;  // an answer out of range is told here
inline constexpr int kMessageColumn = 16;
inline constexpr int kHelpRow = 21;  // the keys of the answer entry
inline constexpr int kTrainingHelpColumn = 9;
inline constexpr int kTestingHelpColumn = 13;

// After the answer: the prompt row blanked and the verdict on it, the message and help rows
// blanked, in training after a wrong answer ANSW1 to ANSW5, and the continue prompt.
inline constexpr int kVerdictRow = kPromptRow;
inline constexpr int kVerdictColumn = 10;
inline constexpr int kPromptBlanks = 36;  // from kPromptColumn
inline constexpr int kClearColumn = 5;    // of the message and help rows
inline constexpr int kClearBlanks = 70;
inline constexpr int kAnswerRow = 19;  // ANSW1; ANSW2 to ANSW5 below it
inline constexpr int kAnswerLines = 5;
inline constexpr int kContinueRow = kHelpRow;
inline constexpr int kContinueBelowAnswerRow = kAnswerRow + kAnswerLines;  // after ANSW5
inline constexpr int kContinueColumn = 6;

// The report at the end of a test, in a framed box over the lower part of the screen.
inline constexpr int kReportTitleRow = 20;
inline constexpr int kReportTitleColumn = 25;
inline constexpr int kReportCountRow = 21;
inline constexpr int kReportCountColumn = 17;
inline constexpr int kReportMenuRow = 22;
inline constexpr int kReportMenuColumn = 15;

// The last text row that a picture `height` pixels tall reaches.
constexpr int pictureLastRow(int height) {
  return (kPictureY + height - 1) / kCellHeight;
}
// The tallest picture that keeps clear of the prompt row.
inline constexpr int kPictureClearHeight = kPromptRow * kCellHeight - kPictureY;
}  // namespace layout

// Every reason the fields cannot serve a session ("field RNQ is missing", "field PICT is not a
// character field"), in the order of kSessionFields; empty when they can.
std::vector<std::string> sessionLayoutProblems(std::span<const DbfField> fields);

}  // namespace trenazher::question_table
