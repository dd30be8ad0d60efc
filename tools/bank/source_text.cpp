/*
 * Turns a source into CP866 text, handed out a piece at a time between cur_ and end_. For UTF-8,
 * readRaw() adds bytes to raw_, and refill() converts as many as form whole sequences and leaves
 * the rest for the next round; text that is CP866 already is handed out as one piece without
 * copying. The first failure is kept in failure_ and ends the text. Whoever walks the pieces
 * reports each line break with lineBreakBefore(), on which the line and column of an error depend.
 */
#include "tools/bank/source_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/cp866.h"
#include "platform/excerpt.h"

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
  // A sequence has at most 4 bytes, so its lead is among the last 4. Text ending in D0 alone is
  // cut before it, as D0 starts 2 bytes and only 1 is there; ending in D0 9F it is whole.
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
    return sequenceLength(byte) > back ? size - back : size;
  }
  return size;
}

std::string conversionFailure(const platform::Cp866Error& error) {
  // Character 0 stands for bytes that form no character, so there is nothing to show.
  if (error.character == 0) return "not UTF-8 text";
  std::string shown;
  platform::appendUtf8(shown, error.character);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.character));
  return "'" + shown + "' (" + code + ") has no CP866 form";
}

}  // namespace

std::string SourceError::describe() const {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
         reason;
}

std::string excerpt(std::string_view cp866) {
  return platform::cp866Excerpt(cp866, kExcerptCharacters);
}

std::string inQuotes(std::string_view cp866, char mark) {
  return mark + excerpt(cp866) + mark;
}

// The file is held by pointer and read later, so it must outlive the SourceText.
SourceText SourceText::utf8File(const platform::InputFile& file) {
  return SourceText(Kind::kUtf8File, &file, {});
}
SourceText SourceText::utf8(std::string_view bytes) {
  return SourceText(Kind::kUtf8Memory, nullptr, bytes);
}
SourceText SourceText::cp866(std::string_view text) {
  return SourceText(Kind::kCp866Memory, nullptr, text);
}

// Returns to the state before the first read, so the same source can be walked again; the
// position, the byte order mark check and any failure all start afresh.
void SourceText::rewind() {
  readOffset_ = 0;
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
}

bool SourceText::readRaw() {
  if (sourceEnded_) return false;
  if (kind_ == Kind::kUtf8Memory) {
    // The offset is held to the size because substr() throws beyond the end. An empty part is what
    // marks the end.
    const std::string_view more =
        memory_.substr(std::min<std::size_t>(readOffset_, memory_.size()), kPieceSize);
    raw_ += more;
    readOffset_ += more.size();
    sourceEnded_ = more.empty();
    return !more.empty();
  }
  const std::uint64_t left = file_->size() - std::min(readOffset_, file_->size());
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
  if (length == 0) {
    sourceEnded_ = true;
    return false;
  }
  const std::size_t had = raw_.size();
  raw_.resize(had + length);
  if (const int error = file_->readAt(readOffset_, std::span(raw_).subspan(had)); error != 0) {
    failure_ = std::strerror(error);  // EIO when the file has shrunk since it was opened
    // Drops the room made for bytes that never came, or they would be converted as text.
    raw_.resize(had);
    sourceEnded_ = true;
    return false;
  }
  readOffset_ += length;
  return true;
}

bool SourceText::refill() {
  if (failure_) return false;
  if (kind_ == Kind::kCp866Memory) {
    if (started_) return false;
    started_ = true;
    base_ = cur_ = memory_.data();
    end_ = base_ + memory_.size();
    pieceSize_ = memory_.size();
    return !memory_.empty();
  }
  for (;;) {
    const bool read = readRaw();
    if (failure_) return false;
    if (!started_) {
      // The byte order mark is dropped only at the very start, once enough is known.
      if (raw_.size() < kByteOrderMark.size() && read) continue;
      if (std::string_view(raw_).starts_with(kByteOrderMark)) raw_.erase(0, kByteOrderMark.size());
      started_ = true;
    }
    if (raw_.empty()) return false;
    // At the end of the source no more bytes can complete a cut sequence, so it goes to the
    // converter too and is reported instead of being dropped.
    const std::size_t whole = sourceEnded_ ? raw_.size() : wholeSequences(raw_);
    if (whole == 0) continue;  // a sequence cut at the end of what was read: read on
    platform::Cp866Result converted =
        platform::utf8ToCp866(std::string_view(raw_).substr(0, whole));
    if (converted.error) {
      // Text before the bad character is still handed out below. The failure stops the next
      // refill(), so the reader's position has reached that character when it sees the end.
      failure_ = conversionFailure(*converted.error);
      raw_.clear();
    } else {
      raw_.erase(0, whole);
    }
    if (converted.text.empty()) {
      if (failure_) return false;
      continue;
    }
    // pieceSize_ is still that of the previous piece here: after pieces of 100 and 50 characters
    // the third starts at 150.
    pieceOffset_ += pieceSize_;
    piece_ = std::move(converted.text);
    pieceSize_ = piece_.size();
    base_ = cur_ = piece_.data();
    end_ = base_ + pieceSize_;
    return true;
  }
}

std::variant<std::string, SourceError> sourceToCp866(std::string_view utf8) {
  SourceText text = SourceText::utf8(utf8);
  std::string out;
  while (!text.atEnd()) {
    for (const char* at = text.begin(); at != text.end(); ++at) {
      out += *at;
      if (*at == '\n') text.lineBreakBefore(at + 1);
    }
    text.advanceTo(text.end());
  }
  // The end of the loop may be a failure, in which case the part already converted is discarded.
  if (text.failure()) return SourceError{text.position(), *text.failure()};
  return out;
}

}  // namespace trenazher::bank
