#pragma once
// The workshop's editor: a record as the teacher writes it (the question, each variant and the
// explanation as one text) laid into the record's screen lines by words, as an import from a
// learning platform lays them, and a record's lines read back as such texts.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bank/lms/question_record.h"

namespace trenazher::workshop {

// The parts of the editor's form, as the page names them; kRecord the record as a whole.
enum class Part {
  kQuestion,
  kVariant1,
  kVariant2,
  kVariant3,
  kExplanation,
  kRight,
  kPicture,
  kRecord,
};

// A record as the editor's form holds it: UTF-8 texts, the variants without their numbers, the
// right variant's number (0: none chosen) and the picture's file name.
struct RecordTexts {
  std::string question;
  std::array<std::string, 3> variants;
  int right = 0;
  std::string explanation;
  std::string picture;
};

// What the laying found in one part: the words that did not fit (they are left out of the
// lines), or a character the screen cannot show (left out; `reason` says which).
struct PartNote {
  Part part = Part::kQuestion;
  std::size_t wordsLeft = 0;
  std::size_t words = 0;
  std::string reason;
};

struct LaidRecord {
  bank::RecordFields fields;  // CP866, as import writes them
  std::vector<PartNote> notes;
};

// The texts laid into the record's lines: the question into QWEST1 (78 columns, so that it is
// not centred once it runs on) and QWEST2, each variant after its number ("1. ", the next line
// indented under it) into two lines of 80 columns, or 39 beside a picture, the explanation into
// ANSW1 to ANSW5; typographic characters in their plain forms, runs of blanks one space.
LaidRecord layRecord(const RecordTexts& texts);

// A record's fields (CP866) as the form's texts: the lines of each part joined, the variants'
// numbers dropped.
RecordTexts textsOfRecord(const bank::RecordFields& fields);

// The part of the form a check finding on the record concerns, by the fields it names.
Part partOfFinding(std::string_view text);

}  // namespace trenazher::workshop
