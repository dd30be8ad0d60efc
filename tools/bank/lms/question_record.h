#pragma once
// A question table record as a learning platform's question, and back. The record shows its
// texts on the trainer's screen: the question in two lines (the first at most 78 characters, so
// that a wrapped question does not start centred, the second 80), each variant in two lines of
// 80 columns, or 39 beside a picture, which takes the right half of the screen from x 320, the
// variant's number "1." in front, and the explanation in five lines of 80.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/bank/lms/question.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {

// The first question line's width: a shorter first line is shown centred, so a question wrapped
// into two lines fills the first to 78 characters.
inline constexpr std::size_t kFirstQuestionLineWidth = 78;

// The session fields of a record in CP866, in the order of question_table::kSessionFields; RNQ as
// its digits.
using RecordFields = std::array<std::string, 15>;
enum RecordField : std::size_t {
  kQwest1,
  kQwest2,
  kVar11,
  kVar12,
  kVar21,
  kVar22,
  kVar31,
  kVar32,
  kAnsw1,
  kAnsw5 = kAnsw1 + 4,
  kPict,
  kRnq,
};

// The fields of a table made from a platform's questions, wide enough for the screen's lines.
std::array<TableField, 15> importedTableFields();

struct ExportedQuestion {
  Question question;
  // What the platform's question lacks, one line each.
  std::vector<std::string> notes;
  // Why the record is no question a platform takes (an RNQ that names no variant, a blank right
  // variant): it is left out; empty when it is written.
  std::string leftOut;
};

// Record `number` as a single-answer question: the lines of each text joined, the variants'
// numbering dropped, a blank variant left out, the explanation as the question's general
// feedback.
ExportedQuestion questionOfRecord(const RecordFields& fields, std::uint32_t number);

// The fields of the record a question becomes, or why it cannot become one (the error's reason).
// PICT is left blank; `besidePicture` makes the variants fit beside one.
Result<RecordFields> recordOfQuestion(const Question& question, bool besidePicture);

// A platform's UTF-8 text in CP866: typographic quotes, dashes, the ellipsis and the no-break
// space become their plain forms; any other character without a CP866 text form gives the
// error's reason naming it.
Result<std::string> platformTextToCp866(std::string_view utf8);

}  // namespace trenazher::bank
