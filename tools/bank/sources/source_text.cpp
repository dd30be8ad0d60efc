/*
 * Decodes a source's bytes into CP866 a piece at a time and keeps enough bookkeeping to map a
 * character of that text back to its line and column in the source. When the reader has used up a
 * piece, refill asks nextPiece for another, which appends raw bytes and has convertUtf8 or
 * convertPage turn them into text. Conversion runs ahead of the reader, so problems and
 * replacements are queued by offset and matched to a line only as the reader reports its line
 * breaks. A failure is kept until the text before it has been read.
 */
#include "tools/bank/sources/source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "tools/bank/sources/source_problems.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kExcerptCharacters = 40;

// How many bytes the UTF-8 sequence that `lead` starts has (1 for a byte that starts none).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The length of the longest prefix of `bytes` that does not end inside a UTF-8 sequence.
std::size_t wholeSequences(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
    return sequenceLength(byte) > back ? size - back : size;
  }
  return size;
}

// `rest`: the bytes from where the UTF-8 went wrong, to tell which code page they look like.
std::string notUtf8(std::string_view rest) {
  CodePageGuess guess;
  guess.add(rest);
  // A tie, no letters at all included, goes to CP866.
  const bool windows1251 = guess.windows1251Letters() > guess.cp866Letters();
  return windows1251 ? tr("not UTF-8 text; it looks like Windows-1251, as a Russian spreadsheet "
                          "saves CSV: give {1}, or save the source as UTF-8",
                          optionWord("--encoding CP1251"))
                     : tr("not UTF-8 text; it looks like CP866: give {1}, or save the source as "
                          "UTF-8",
                          optionWord("--encoding CP866"));
}

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// The typographic characters in the order the summary gives them, each group of one plain form
// together.
struct Typographic {
  char32_t character;
  std::string_view plain;
};
constexpr std::array<Typographic, 11> kTypographic = {{
    {U'\u00AB', "\""},
    {U'\u00BB', "\""},
    {U'\u201E', "\""},
    {U'\u201C', "\""},
    {U'\u201D', "\""},
    {U'\u2018', "'"},
    {U'\u2019', "'"},
    {U'\u2014', "-"},
    {U'\u2013', "-"},
    {U'\u2026', "..."},
    {U'\u00A0', " "},
}};

std::string utf8Of(char32_t character) {
  std::string text;
  base::appendUtf8(text, character);
  return text;
}

// Why --strict refuses a typographic character.
std::string strictReason(char32_t character, std::string_view plain) {
  // Room for "U+", up to eight hexadecimal digits and the closing zero.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return tr("'{1}' ({2}) is a word processor's typography: write '{3}' (without {4} import does)",
            utf8Of(character), code, plain, optionWord("--strict"));
}

}  // namespace

std::optional<std::string_view> Replacements::plainForm(char32_t character) {
  for (const Typographic& typographic : kTypographic) {
    if (typographic.character == character) return typographic.plain;
  }
  return std::nullopt;
}

void Replacements::count(char32_t character) {
  ++total_;
  for (auto& [seen, times] : counts_) {
    if (seen == character) {
      ++times;
      return;
    }
  }
  counts_.emplace_back(character, 1);
}

void Replacements::clear() {
  counts_.clear();
  total_ = 0;
}

// Walks kTypographic and not counts_, so the order does not depend on which character came first
// in the source. With 3 of «, 2 of » and 1 of — the first group gives "« »" and 5, the apostrophes
// give 0 and are left out, and the dashes give 1.
std::string Replacements::describe() const {
  std::string text;
  // No step here: the inner loop moves i past the whole group, which is why characters of one
  // plain form must stand next to each other in the table.
  for (std::size_t i = 0; i < kTypographic.size();) {
    const std::string_view plain = kTypographic[i].plain;
    std::string seen;
    std::size_t times = 0;
    for (; i < kTypographic.size() && kTypographic[i].plain == plain; ++i) {
      for (const auto& [character, count] : counts_) {
        if (character != kTypographic[i].character) continue;
        if (!seen.empty()) seen += ' ';
        seen += utf8Of(character);
        times += count;
      }
    }
    if (times == 0) continue;
    if (!text.empty()) text += ", ";
    text += plain == " " ? tr("no-break space → space ({1})", times)
                         : seen + " → " + std::string(plain) + " (" + std::to_string(times) + ")";
  }
  return text;
}

std::string noCp866Text(char32_t character) {
  return tr("'{1}' ({2}) has no CP866 form", utf8Of(character), base::codePointName(character));
}

std::string describePosition(SourcePosition at, std::size_t record) {
  if (record > 0) return tr("line {1} (record {2}), column {3}", at.line, record, at.column);
  return tr("line {1}, column {2}", at.line, at.column);
}

std::string excerpt(std::string_view cp866) {
  return base::cp866Excerpt(cp866, kExcerptCharacters);
}

std::string inQuotes(std::string_view cp866, char mark) {
  return mark + excerpt(cp866) + mark;
}

SourceText SourceText::ofFile(const platform::InputFile& file, const CodePage* page) {
  return SourceText(page ? Kind::kPage : Kind::kUtf8, SourceBytes::of(file), page, {});
}
SourceText SourceText::ofBytes(std::string_view bytes, const CodePage* page) {
  return SourceText(page ? Kind::kPage : Kind::kUtf8, SourceBytes::ofMemory(bytes), page, {});
}
// bytes_ stays empty for this kind: nextPiece hands out cp866_ itself and does not call readRaw.
SourceText SourceText::cp866(std::string_view text) {
  return SourceText(Kind::kCp866, SourceBytes::ofMemory({}), nullptr, text);
}

// problems_ and strict_ are kept, so a second pass queues and tells its problems again. The
// replacement counts start from zero, or two passes would double them.
void SourceText::rewind() {
  bytes_.rewind();
  raw_.clear();
  sourceEnded_ = false;
  started_ = false;
  piece_.clear();
  base_ = nullptr;
  pieceOffset_ = 0;
  pieceSize_ = 0;
  cur_ = end_ = nullptr;
  line_ = 1;
  lineStart_ = 0;
  failure_.reset();
  replacements_.clear();
  pending_.clear();
  extras_.clear();
  quotes_.clear();
}

void SourceText::reportTo(SourceProblems* problems, bool strict) {
  problems_ = problems;
  strict_ = strict;
}

// Works only for an offset from lineStart_ on, since line_ is the line the reader is in and a
// smaller offset would wrap around. If … is the fifth character of the first line, its dots take
// offsets 4 to 6 and extras_ holds 5 and 6; the next character, at offset 7, gets 8 - 2 = column
// 6.
SourcePosition SourceText::positionAt(std::size_t offset) const {
  std::size_t column = offset - lineStart_ + 1;
  // What a replacement added before `offset` on this line is no column of the source.
  column -= static_cast<std::size_t>(std::lower_bound(extras_.begin(), extras_.end(), offset) -
                                     extras_.begin());
  return {line_, column};
}

// Must run before line_ and lineStart_ move on, because positionAt places the offsets on the
// current line. Entries at or after `offset` stay queued: they belong to lines the reader has not
// reached.
void SourceText::tellPending(std::size_t offset) {
  std::size_t told = 0;
  for (; told < pending_.size() && pending_[told].offset < offset; ++told) {
    problems_->add(SourceError{positionAt(pending_[told].offset), pending_[told].reason});
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(told));
}

// Both lists are filled in rising order of offset, which the binary searches rely on. Extras of a
// finished line have to go, or positionAt would subtract them from the columns of the next one.
void SourceText::dropExtrasBefore(std::size_t offset) {
  extras_.erase(extras_.begin(), std::lower_bound(extras_.begin(), extras_.end(), offset));
  quotes_.erase(quotes_.begin(), std::lower_bound(quotes_.begin(), quotes_.end(), offset));
}

bool SourceText::readRaw() {
  if (sourceEnded_) return false;
  if (bytes_.readPiece(raw_)) return true;
  sourceEnded_ = true;
  // The end of the source and a failed read both come back as false from readPiece; only the error
  // number tells them apart.
  if (const int error = bytes_.readError(); error != 0) failure_ = std::strerror(error);
  return false;
}

std::optional<bool> SourceText::beginText() {
  if (started_) return std::nullopt;
  // A source shorter than four bytes still gets through: the next read finds its end and sets
  // sourceEnded_, and the bytes are then judged as they are.
  if (raw_.size() < 4 && !sourceEnded_) return true;
  if (auto wide = wideUnicodeRefusal(raw_)) {
    failure_ = std::move(*wide);
    raw_.clear();
    return false;
  }
  started_ = true;
  return std::nullopt;
}

bool SourceText::convertUtf8(std::string& out) {
  // Taken before beginText, which sets started_. Later pieces skip the mark test, so the same
  // three bytes further on are treated as an ordinary character.
  const bool atStart = !started_;
  if (const auto now = beginText()) return *now;
  // The byte order mark is dropped only at the very start, once enough is known.
  if (atStart && std::string_view(raw_).starts_with(kByteOrderMark)) {
    raw_.erase(0, kByteOrderMark.size());
  }
  // At the end of the source nothing more can complete a cut sequence, so it is converted too and
  // reported as not UTF-8.
  const std::size_t whole = sourceEnded_ ? raw_.size() : wholeSequences(raw_);
  const std::string_view utf8 = std::string_view(raw_).substr(0, whole);
  if (problems_ != nullptr) {
    // Where the piece being made will start among the characters of the text.
    const std::size_t first = pieceOffset_ + pieceSize_;
    out.clear();
    for (std::string_view rest = utf8; !rest.empty();) {
      std::size_t good = base::cp866ConvertibleLength(rest);
      // Without this cut a no-break space would pass as convertible, and be neither replaced and
      // counted nor refused under strict.
      good = std::min(good, rest.substr(0, good).find(kNoBreakSpace));  // CP866 has it, as 0xFF
      out += base::utf8ToCp866(rest.substr(0, good)).value();
      if (good == rest.size()) break;
      const auto decoded = base::decodeUtf8(rest, good);
      // Malformed bytes end the text even when problems are collected, as they give no character
      // length to step over. What is already in `out` is still read first.
      if (!decoded) {
        failure_ = notUtf8(rest.substr(good));
        raw_.clear();
        return false;
      }
      const std::optional<std::string_view> plain = Replacements::plainForm(decoded->value);
      if (plain && !strict_) {
        replacements_.count(decoded->value);
        // Only plain forms longer than one character add extras: "..." adds two, the others none.
        for (std::size_t extra = 1; extra < plain->size(); ++extra) {
          extras_.push_back(first + out.size() + extra);
        }
        if (*plain == "\"") quotes_.push_back(first + out.size());
        out += *plain;
      } else {
        std::string reason =
            plain ? strictReason(decoded->value, *plain) : noCp866Text(decoded->value);
        pending_.push_back({first + out.size(), std::move(reason)});
        // One '?' for one character keeps the columns after it right.
        out += '?';
      }
      rest.remove_prefix(good + decoded->length);
    }
    // Last, because `utf8` and `rest` are views into raw_. A sequence cut at the end stays there
    // for the next read to complete.
    raw_.erase(0, whole);
    return true;
  }
  // With nobody to report to, plainForm is not asked: a no-break space stays as 0xFF, while a
  // character without a CP866 form ends the text.
  auto converted = base::utf8ToCp866(utf8);
  if (converted) {
    out = std::move(converted).value();
    raw_.erase(0, whole);
    return true;
  }
  // The text before the character that stopped the conversion is read first.
  const std::size_t bad = base::cp866ConvertibleLength(utf8);
  out = base::utf8ToCp866(utf8.substr(0, bad)).value();
  // If the bytes at `bad` decode, the character is sound but has no CP866 form; if not, they are
  // not UTF-8.
  failure_ = base::decodeUtf8(utf8, bad) ? converted.error().reason : notUtf8(utf8.substr(bad));
  raw_.clear();
  return false;
}

// Each byte is a whole character here, so no tail is ever left in raw_. A byte the page does not
// define ends the text even when problems are collected.
bool SourceText::convertPage(std::string& out) {
  out.clear();
  if (const auto now = beginText()) return *now;
  const std::size_t first = pieceOffset_ + pieceSize_;
  for (const char c : raw_) {
    const auto byte = static_cast<std::uint8_t>(c);
    const std::optional<char32_t> character = page_->character(byte);
    std::optional<std::uint8_t> code = character ? base::cp866Code(*character) : std::nullopt;
    if (problems_ != nullptr && character) {
      const std::optional<std::string_view> plain = Replacements::plainForm(*character);
      if (plain && !strict_) {
        replacements_.count(*character);
        for (std::size_t extra = 1; extra < plain->size(); ++extra) {
          extras_.push_back(first + out.size() + extra);
        }
        if (*plain == "\"") quotes_.push_back(first + out.size());
        out += *plain;
        continue;
      }
      // Under strict a typographic character must be refused even if CP866 has a code for it, as
      // it does for the no-break space.
      if (plain) code.reset();
      if (!code) {
        std::string reason = plain ? strictReason(*character, *plain) : noCp866Text(*character);
        pending_.push_back({first + out.size(), std::move(reason)});
        out += '?';
        continue;
      }
    }
    if (!code) {
      failure_ = character ? noCp866Text(*character)
                           : tr("byte {1} is no character in {2}", hexByte(byte), page_->name);
      raw_.clear();
      return false;
    }
    out += static_cast<char>(*code);
  }
  raw_.clear();
  return true;
}

bool SourceText::refill() {
  if (nextPiece()) return true;
  // The last line may have no line break to trigger this, so whatever is still queued is told
  // here. The queue is then empty, and asking again at the end tells nothing twice.
  if (!pending_.empty()) tellPending(std::numeric_limits<std::size_t>::max());
  return false;
}

// Replaces piece_, so pointers into the previous piece are no longer valid.
bool SourceText::nextPiece() {
  if (failure_) return false;
  if (kind_ == Kind::kCp866) {
    // The whole text is one piece, handed out once; rewind clears started_ to allow it again.
    if (started_) return false;
    started_ = true;
    base_ = cur_ = cp866_.data();
    end_ = base_ + cp866_.size();
    pieceSize_ = cp866_.size();
    return !cp866_.empty();
  }
  for (;;) {
    const bool read = readRaw();
    if (failure_) return false;
    // When the read gives nothing but raw_ still holds a tail, one more round converts that tail.
    if (raw_.empty() && !read) return false;
    std::string converted;
    const bool whole = kind_ == Kind::kUtf8 ? convertUtf8(converted) : convertPage(converted);
    if (converted.empty()) {
      if (!whole) return false;
      // Reached, for example, by a source that holds a byte order mark and nothing else.
      if (!read && raw_.empty()) return false;
      continue;  // a sequence cut at the end of what was read, or the mark: read on
    }
    pieceOffset_ += pieceSize_;
    piece_ = std::move(converted);
    pieceSize_ = piece_.size();
    base_ = cur_ = piece_.data();
    end_ = base_ + pieceSize_;
    return true;
  }
}

Result<std::string> sourceToCp866(std::string_view utf8) {
  SourceText text = SourceText::ofBytes(utf8);
  std::string out;
  while (!text.atEnd()) {
    for (const char* at = text.begin(); at != text.end(); ++at) {
      out += *at;
      if (*at == '\n') text.lineBreakBefore(at + 1);
    }
    // Without this atEnd would not ask for the next piece, and position() would not point at the
    // character that failed.
    text.advanceTo(text.end());
  }
  if (text.failure()) return SourceError{text.position(), *text.failure()};
  return out;
}

}  // namespace trenazher::bank
