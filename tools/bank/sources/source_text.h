#pragma once
// The text of a CSV or JSON source of a question bank, read a piece at a time. The source (UTF-8,
// or a single-byte code page) is taken as CP866 piece by piece, a byte per character, so that a
// character's place in the CP866 text is its line and column in the UTF-8 source, and every later
// error can name it. Memory does not grow with the source: only the current piece is held.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "platform/file/input_file.h"
#include "tools/bank/sources/source_bytes.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {

struct SourcePosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// "line 3, column 7"; "line 3 (record 2), column 7" in record `record` (from 1) of a table.
std::string describePosition(SourcePosition at, std::size_t record = 0);

// What is wrong at a place in a source: an Error whose subject is the place, so that a reader
// returns it as the Result of every other failure; its message is "line 3, column 7: ...".
struct SourceError : Error {
  SourceError(SourcePosition place, std::string why)
      : Error{describePosition(place), std::move(why), 0}, at(place) {}

  SourcePosition at;
  std::string describe() const { return message(); }
};

// The longest cell or string a source may hold, in characters: far more than any field holds
// (254), so that only hostile input meets it, and small enough that a record stays small.
inline constexpr std::size_t kMaxCellCharacters = 4096;

// Text quoted in a message: at most a short excerpt of it, in UTF-8, with control characters
// escaped so that they cannot act on the terminal: 'QWEST1', 'ab\x01...'.
std::string inQuotes(std::string_view cp866, char mark = '\'');
// The same without the quotes.
std::string excerpt(std::string_view cp866);

class SourceProblems;

// The characters that a word processor types for plain ones, which CP866 lacks: «»„“” for ",
// ‘’ for ', —– for -, … for ..., the no-break space for a space. How many of each a source held,
// for the summary of what was replaced.
class Replacements {
 public:
  // The plain form of `character`, or nothing when it is none of those.
  static std::optional<std::string_view> plainForm(char32_t character);
  void count(char32_t character);
  bool empty() const { return total_ == 0; }
  void clear();
  // "« » → \" (12), — → - (3)": each plain form once, after the characters seen for it.
  std::string describe() const;

 private:
  std::vector<std::pair<char32_t, std::size_t>> counts_;
  std::size_t total_ = 0;
};

class SourceText {
 public:
  // The bytes of `file` (which must outlive the text), up to its size when it was opened: UTF-8,
  // a leading byte order mark dropped; or, given `page`, text in that single-byte code page.
  static SourceText ofFile(const platform::InputFile& file, const CodePage* page = nullptr);
  // The same of bytes held by the caller, which must outlive the text.
  static SourceText ofBytes(std::string_view bytes, const CodePage* page = nullptr);
  // Text that is CP866 already (held by the caller).
  static SourceText cp866(std::string_view text);

  // The characters not yet consumed in the current piece; empty at the end of the text, or
  // where it stops being readable (see failure).
  const char* begin() const { return cur_; }
  const char* end() const { return end_; }
  void advanceTo(const char* at) { cur_ = at; }
  bool atEnd() { return cur_ == end_ && !refill(); }
  // The next character, or -1 at the end.
  int peek() { return atEnd() ? -1 : static_cast<unsigned char>(*cur_); }
  void skip() { ++cur_; }

  // The consumed text has passed a line break just before `at` (a pointer into the piece).
  void lineBreakBefore(const char* at) {
    const std::size_t next = offsetOf(at);
    if (!pending_.empty()) tellPending(next);
    ++line_;
    lineStart_ = next;
    if (!extras_.empty() || !quotes_.empty()) dropExtrasBefore(lineStart_);
  }
  SourcePosition positionOf(const char* at) const { return positionAt(offsetOf(at)); }
  // Whether the '"' at `at` stands for a typographic quote: text, never the source's syntax.
  bool isReplacedQuote(const char* at) const {
    return !quotes_.empty() && std::binary_search(quotes_.begin(), quotes_.end(), offsetOf(at));
  }
  SourcePosition position() const { return positionOf(cur_); }

  // Why the text ended early: bytes that are not UTF-8 (with the code page they look like), a
  // character with no CP866 form, or a read error; nothing when it ended at the end of the
  // source. Valid once atEnd() is true.
  const std::optional<std::string>& failure() const { return failure_; }

  // Starts again from the first character, for a second pass over the source.
  void rewind();

  // From now on a character without a CP866 form does not end the text: it is told to
  // `problems`, at its line and column, and stands as '?' so that reading goes on to name what
  // follows. A typographic character (Replacements) is written in its plain form and counted,
  // unless `strict`, which makes it a problem too. Without this, the first such character ends
  // the text (failure).
  void reportTo(SourceProblems* problems, bool strict);
  // What the last pass replaced.
  const Replacements& replacements() const { return replacements_; }

 private:
  enum class Kind { kUtf8, kPage, kCp866 };
  SourceText(Kind kind, SourceBytes bytes, const CodePage* page, std::string_view cp866)
      : kind_(kind), bytes_(std::move(bytes)), page_(page), cp866_(cp866) {}

  std::size_t offsetOf(const char* at) const {
    return pieceOffset_ + static_cast<std::size_t>(at - base_);
  }
  // The place of the character at `offset`, on the current line.
  SourcePosition positionAt(std::size_t offset) const;
  // Tells the problems of the characters before `offset` (all of them: SIZE_MAX).
  void tellPending(std::size_t offset);
  void dropExtrasBefore(std::size_t offset);
  // Makes the next piece current; false at the end or at a failure, when the problems not yet
  // told are told.
  bool refill();
  bool nextPiece();
  // Reads more bytes into raw_ after its unconverted tail; false at the end of the source.
  bool readRaw();
  // Before the first character: what the converter returns now (true: more bytes are wanted
  // to tell UTF-16 or UTF-32; false: refused as such), or nothing when the text goes on.
  std::optional<bool> beginText();
  // The raw bytes that can be converted now, in CP866; false at a failure.
  bool convertUtf8(std::string& out);
  bool convertPage(std::string& out);

  Kind kind_;
  SourceBytes bytes_;
  const CodePage* page_ = nullptr;
  std::string_view cp866_;
  std::string raw_;  // bytes read but not yet converted
  bool sourceEnded_ = false;
  bool started_ = false;
  std::string piece_;            // CP866
  const char* base_ = nullptr;   // the current piece: piece_, or the CP866 text itself
  std::size_t pieceOffset_ = 0;  // characters before the current piece
  std::size_t pieceSize_ = 0;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  std::optional<std::string> failure_;

  SourceProblems* problems_ = nullptr;
  bool strict_ = false;
  Replacements replacements_;
  struct Pending {
    std::size_t offset;
    std::string reason;
  };
  std::vector<Pending> pending_;     // characters without a form, not yet told
  std::vector<std::size_t> extras_;  // characters a replacement added on the current line
  std::vector<std::size_t> quotes_;  // the '"' that replaced a typographic quote, from this line on
};

// "'€' (U+20AC) has no CP866 form", in the user's language.
std::string noCp866Text(char32_t character);

// The UTF-8 text as CP866 (all of it in memory); a leading byte order mark is dropped. A
// character with no CP866 form, or bytes that are not UTF-8, give the error at that character.
Result<std::string> sourceToCp866(std::string_view utf8);

}  // namespace trenazher::bank
