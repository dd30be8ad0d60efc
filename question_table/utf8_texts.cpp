/*
 * Judges whether a table's character fields hold UTF-8, feeding them record by record to a guess
 * until it is settled or the records run out.
 */
#include "question_table/utf8_texts.h"

#include <string>

#include "base/utf8.h"

namespace trenazher::question_table {

// Padding is dropped first, so that a sequence cut at the field's width stands at the very end of
// the text.
void Utf8TextGuess::add(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  for (std::size_t at = 0; at < text.size() && !otherBytes_;) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    if (const auto character = base::decodeUtf8(text, at)) {
      ++sequences_;
      at += character->length;
      continue;
    }
    // What is left of the field may be the start of a sequence that the writer cut.
    const std::string_view rest = text.substr(at);
    const auto lead = static_cast<unsigned char>(rest[0]);
    // A lone 0xD0 at the end wants 2 bytes and has 1, so it passes as cut. 0xD0 0x41 has its 2
    // bytes yet did not decode, and 0xE2 0x41 is short but goes on with a wrong byte: both count
    // as other bytes.
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    bool cut = wanted > rest.size();
    for (std::size_t i = 1; cut && i < rest.size(); ++i) {
      cut = (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80;
    }
    otherBytes_ = !cut;
    return;
  }
}

Result<bool> textsLookUtf8(DbfReader& reader) {
  Utf8TextGuess guess;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount() && !guess.settled(); ++n) {
    if (Status read = reader.readRecord(n, record); !read) return read.error();
    for (const DbfField& field : reader.fields()) {
      // The bounds test also keeps substr from throwing on an offset past the record.
      if (field.type != 'C' || field.offset + field.length > record.size()) continue;
      guess.add(std::string_view(record).substr(field.offset, field.length));
    }
  }
  return guess.looksLikeUtf8();
}

}  // namespace trenazher::question_table
