#pragma once
// A source whose header row names its columns in words, as a teacher heads a spreadsheet:
// Вопрос, Вариант 1, Вариант 2, Вариант 3, Правильный, Пояснение, Рисунок (any letter case, ё as
// е, blanks aside). Each such column is one text, laid into the lines of the record as the
// question screen shows them, breaking between words: the question into QWEST1 (78 columns) and
// QWEST2 (80), variant n into VARn1 and VARn2 after its number "n. " (80 columns, or 39 beside a
// picture), the explanation into ANSW1 to ANSW5; Рисунок is PICT and Правильный RNQ. A text that
// does not fit its lines is a problem at its cell.

#include <optional>
#include <string_view>

#include "tools/bank/sources/source_problems.h"
#include "tools/bank/sources/source_records.h"

namespace trenazher::bank {

// The text column a header cell (CP866) names, or nothing.
std::optional<TextColumn> textColumnNamed(std::string_view cp866);

// Whether variant `variant`'s first line (CP866) begins with its number as the screen shows it,
// under the prompt to enter the right one's number: "1. ".
bool beginsWithVariantNumber(std::string_view text, int variant);

// The text of variant `variant` (1 to 3) without the number it begins with ("1. ", "1) "), if
// it begins with one.
std::string_view withoutVariantNumber(std::string_view text, int variant);

// The records of `inner` with its text columns laid out into the session fields; the others as
// they are. Texts that do not fit go to `problems`.
class LaidOutRecords final : public SourceRecords {
 public:
  LaidOutRecords(SourceRecords& inner, SourceProblems& problems)
      : inner_(inner), problems_(problems) {}

  std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) override;
  bool next(std::vector<SourceValue>& values) override;
  const std::optional<SourceError>& error() const override { return inner_.error(); }
  void rewind() override { inner_.rewind(); }

 private:
  SourceRecords& inner_;
  SourceProblems& problems_;
  std::vector<SourceColumn> given_;  // the inner columns
  bool inWords_ = false;
  std::optional<std::size_t> picture_;  // the inner column of Рисунок
  std::vector<SourceValue> read_;
};

// The records of `inner` with each variant's first line (VAR11, VAR21, VAR31) that does not
// begin with its number given it ("Клавиатура" becomes "1. Клавиатура", "1)Клавиатура" and
// "1.Клавиатура" too); the lines numbered go to `numbered` (at most `kShownProblems` of them
// kept, `count` counting all).
class NumberedVariants final : public SourceRecords {
 public:
  struct Numbered {
    std::vector<std::size_t> lines;  // of the source, the first few
    std::size_t count = 0;
  };
  NumberedVariants(SourceRecords& inner, Numbered& numbered) : inner_(inner), numbered_(numbered) {}

  std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) override;
  bool next(std::vector<SourceValue>& values) override;
  const std::optional<SourceError>& error() const override { return inner_.error(); }
  void rewind() override {
    inner_.rewind();
    numbered_ = {};
  }

 private:
  SourceRecords& inner_;
  Numbered& numbered_;
  std::vector<std::pair<std::size_t, int>> variants_;  // column, variant
};

}  // namespace trenazher::bank
