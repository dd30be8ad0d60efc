#pragma once
// The code pages of the bank tools: the pages and how a table says its own (shared with the
// trainer, in question_table), the texts of a page as UTF-8, and the guess that CP866-marked
// texts are rather Windows-1251.

#include <cstdint>
#include <string>
#include <string_view>

#include "question_table/code_pages.h"

namespace trenazher::bank {

using question_table::CodePage;
using question_table::cp866Page;
using question_table::hexByte;
using question_table::kCp866Mark;
using question_table::pageNamed;
using question_table::pageOfMark;
using question_table::pageOfTable;
using question_table::TablePage;
using question_table::utf8Page;
using question_table::windows1251Page;

// "trenazher-bank recode --from UTF-8 --force T T" for the table named `table`: what rewrites it
// in CP866 in place; `from` empty leaves the page to the mark.
std::string recodeCommand(const std::string& table, std::string_view from);

// Bytes in the page as UTF-8; a byte the page has no character for (UTF-8: a byte of no whole
// sequence) becomes U+FFFD.
std::string decodeText(const CodePage& page, std::string_view bytes);

// Whether CP866-marked texts are rather Windows-1251: over the bytes of a table's texts, the
// letters that only Windows-1251 has (CP866's box drawing and signs) far outnumber CP866's own
// letters А to п.
class CodePageGuess {
 public:
  // Counts the letters of `bytes`; the place of its first control byte (below 32), or npos.
  std::size_t add(std::string_view bytes);
  bool looksLikeWindows1251() const;
  std::uint64_t cp866Letters() const { return cp866Letters_; }
  std::uint64_t windows1251Letters() const { return windows1251Letters_; }

 private:
  std::uint64_t cp866Letters_ = 0;
  std::uint64_t windows1251Letters_ = 0;
};

// The place of the first byte below 32 in `bytes`, or npos.
std::size_t firstControlByte(std::string_view bytes);

}  // namespace trenazher::bank
