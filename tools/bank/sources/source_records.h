#pragma once
// The records of a CSV or JSON source, read one at a time, so that memory holds one record
// whatever the number of records.
//
// CSV: the first row names the fields, each cell NAME[:TYPE[:LENGTH[:DECIMALS]]] (QWEST1:C:78,
// RNQ:N:1); every other row is a record. The cells are separated by commas, or by semicolons
// when the header row is. JSON: {"fields": [{"name": "QWEST1", "type": "C",
// "length": 78}, ...], "records": [{"QWEST1": "...", "RNQ": 1}, ...]}, "fields" optional: without
// it the fields are the keys of the records, in the order they first appear.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/bank/sources/source_problems.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

// A dBASE III header of 32 bytes and a descriptor of 32 bytes a field fits its 16-bit length.
inline constexpr std::size_t kMaxFields = (0xFFFF - 33) / 32;

// A header a teacher writes in words (see text_columns.h): one text, laid into the lines of the
// record's fields; kNone for a field's own name.
enum class TextColumn {
  kNone,
  kQuestion,
  kVariant1,
  kVariant2,
  kVariant3,
  kExplanation,
  kPicture,
  kRight
};

struct SourceColumn {
  std::string name;  // a text column's: its header as written (CP866)
  std::optional<char> type;
  std::optional<int> length;
  std::optional<int> decimals;
  SourcePosition at;
  TextColumn text = TextColumn::kNone;
};

struct SourceValue {
  std::string text;  // CP866
  SourcePosition at;
};

class SourceRecords {
 public:
  virtual ~SourceRecords() = default;

  // The fields the source names; the first thing to ask, once. At most kMaxFields of them.
  virtual std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) = 0;
  // The next record, a value for every column (an empty one at the record's place for a field
  // it does not give); false at the end of the source or at an error (error()).
  virtual bool next(std::vector<SourceValue>& values) = 0;
  virtual const std::optional<SourceError>& error() const = 0;
  // Reads the records again from the first, for a second pass over the source.
  virtual void rewind() = 0;
};

// 1 to 10 ASCII letters, digits and _, a letter first, as dBASE names a field.
bool isFieldName(std::string_view name);

// `separator`: ',' or ';'; without it, the one the header row uses. A row with the wrong number
// of cells goes to `problems` and is passed over, where they are given; else it stops the
// reading.
std::unique_ptr<SourceRecords> csvRecords(SourceText& text, std::optional<char> separator = {},
                                          SourceProblems* problems = nullptr);
std::unique_ptr<SourceRecords> jsonRecords(SourceText& text);

}  // namespace trenazher::bank
