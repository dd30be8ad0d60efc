#pragma once
// Whether a table's texts are UTF-8 rather than a single-byte code page: an office program
// (LibreOffice Calc's dBASE filter) saves them so, with code page mark 0 or 0xF0, and the
// trainer, which shows CP866, would show each Cyrillic letter as two signs.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "question_table/dbf_reader.h"

namespace trenazher::question_table {

// The texts of character fields looked at one at a time.
class Utf8TextGuess {
 public:
  // A field's stored bytes. A sequence cut short at the end of the field (a writer that cuts
  // texts by bytes) does not count against UTF-8.
  void add(std::string_view text);
  // Every byte from 0x80 up in a whole UTF-8 sequence of two to four bytes, and at least one
  // such sequence: single-byte Cyrillic text almost never is (CP866 "При" is 8F E0 A8, a lone
  // continuation byte first).
  bool looksLikeUtf8() const { return sequences_ > 0 && !otherBytes_; }
  bool settled() const { return otherBytes_; }

 private:
  std::uint64_t sequences_ = 0;
  bool otherBytes_ = false;
};

// Reads every record's character fields (a record at a time) for the guess; stops as soon as a
// byte is no UTF-8. The error when a record cannot be read.
Result<bool> textsLookUtf8(DbfReader& reader);

}  // namespace trenazher::question_table
