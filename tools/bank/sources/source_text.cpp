#include "tools/bank/sources/source_text.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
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
  const bool windows1251 = guess.windows1251Letters() > guess.cp866Letters();
  return windows1251 ? tr("not UTF-8 text; it looks like Windows-1251, as a Russian spreadsheet "
                          "saves CSV: give --encoding CP1251, or save the source as UTF-8")
                     : tr("not UTF-8 text; it looks like CP866: give --encoding CP866, or save "
                          "the source as UTF-8");
}

}  // namespace

std::string describePosition(SourcePosition at) {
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
SourceText SourceText::cp866(std::string_view text) {
  return SourceText(Kind::kCp866, SourceBytes::ofMemory({}), nullptr, text);
}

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
}

bool SourceText::readRaw() {
  if (sourceEnded_) return false;
  if (bytes_.readPiece(raw_)) return true;
  sourceEnded_ = true;
  if (const int error = bytes_.readError(); error != 0) failure_ = std::strerror(error);
  return false;
}

bool SourceText::convertUtf8(std::string& out) {
  if (!started_) {
    // The byte order mark is dropped only at the very start, once enough is known.
    if (raw_.size() < 4 && !sourceEnded_) return true;
    if (auto wide = wideUnicodeRefusal(raw_)) {
      failure_ = std::move(*wide);
      raw_.clear();
      return false;
    }
    if (std::string_view(raw_).starts_with(kByteOrderMark)) raw_.erase(0, kByteOrderMark.size());
    started_ = true;
  }
  const std::size_t whole = sourceEnded_ ? raw_.size() : wholeSequences(raw_);
  const std::string_view utf8 = std::string_view(raw_).substr(0, whole);
  auto converted = base::utf8ToCp866(utf8);
  if (converted) {
    out = std::move(converted).value();
    raw_.erase(0, whole);
    return true;
  }
  // The text before the character that stopped the conversion is read first.
  const std::size_t bad = base::cp866ConvertibleLength(utf8);
  out = base::utf8ToCp866(utf8.substr(0, bad)).value();
  failure_ = base::decodeUtf8(utf8, bad) ? converted.error().reason : notUtf8(utf8.substr(bad));
  raw_.clear();
  return false;
}

bool SourceText::convertPage(std::string& out) {
  out.clear();
  if (!started_) {
    if (raw_.size() < 4 && !sourceEnded_) return true;
    if (auto wide = wideUnicodeRefusal(raw_)) {
      failure_ = std::move(*wide);
      raw_.clear();
      return false;
    }
  }
  started_ = true;
  for (const char c : raw_) {
    const auto byte = static_cast<std::uint8_t>(c);
    const std::optional<char32_t> character = page_->character(byte);
    const std::optional<std::uint8_t> code = character ? base::cp866Code(*character) : std::nullopt;
    if (!code) {
      failure_ = character ? base::noCp866Form(*character)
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
  if (failure_) return false;
  if (kind_ == Kind::kCp866) {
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
    if (raw_.empty() && !read) return false;
    std::string converted;
    const bool whole = kind_ == Kind::kUtf8 ? convertUtf8(converted) : convertPage(converted);
    if (converted.empty()) {
      if (!whole) return false;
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
    text.advanceTo(text.end());
  }
  if (text.failure()) return SourceError{text.position(), *text.failure()};
  return out;
}

}  // namespace trenazher::bank
