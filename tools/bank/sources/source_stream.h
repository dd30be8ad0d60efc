#pragma once
// A learning platform's file read a byte at a time over SourceBytes' pieces, so that a reader
// holds no more of it than the question it is reading; or a text in memory (tests).

#include <filesystem>
#include <string>

#include "base/result.h"
#include "tools/bank/sources/source_bytes.h"
#include "tools/bank/sources/source_text.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {

class SourceStream {
 public:
  // Only a regular file opens (see platform::InputFile); the error names the path. A file in
  // UTF-16 or UTF-32 is refused (wideUnicodeRefusal). With a `page`, the file is in that
  // single-byte code page and is read as its UTF-8; without, it is UTF-8.
  static Result<SourceStream> open(const std::filesystem::path& path,
                                   const CodePage* page = nullptr);
  static SourceStream ofText(std::string text);

  // The next byte (0 to 255), or -1 at the end of the file or after a read error.
  int get() {
    if (at_ == buffer_.size() && !refill()) return -1;
    const auto byte = static_cast<unsigned char>(buffer_[at_++]);
    // A line ends at LF, or at a CR without one (CR LF is one line break, at its LF).
    if (byte == '\n' || (byte == '\r' && peek() != '\n')) {
      ++line_;
      column_ = 1;
    } else if ((byte & 0xC0) != 0x80) {  // a character starts here
      ++column_;
    }
    return byte;
  }
  int peek() {
    if (at_ == buffer_.size() && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  // The line of the next byte, counted from 1.
  std::size_t line() const { return line_; }
  // Where the next character starts, for messages.
  SourcePosition position() const { return {line_, column_}; }
  // The errno of a failed read; 0 when none failed.
  int readError() const { return readError_; }

 private:
  SourceStream(SourceBytes bytes, const CodePage* page) : bytes_(std::move(bytes)), page_(page) {}
  bool refill();

  SourceBytes bytes_;
  const CodePage* page_ = nullptr;
  std::string buffer_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 1;  // of the next character
  int readError_ = 0;
};

}  // namespace trenazher::bank
