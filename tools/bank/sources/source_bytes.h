#pragma once
// The bytes of a source a piece at a time, from a file or from memory: how every reader of a
// bank's source gets at it, so that memory holds one piece whatever the size of the source.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file/input_file.h"

namespace trenazher::bank {

class SourceBytes {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  // The file's bytes up to its size when it was opened; `file` must outlive the reader.
  static SourceBytes of(const platform::InputFile& file);
  // The same, the reader keeping the file.
  static SourceBytes owning(platform::InputFile file);
  // Bytes held by the caller, who keeps them while they are read.
  static SourceBytes ofMemory(std::string_view bytes);
  // Bytes the reader keeps.
  static SourceBytes owningText(std::string bytes);

  // Appends the next piece, up to kPieceSize bytes, to `out`; false at the end of the source or
  // at a read error (readError()), when nothing is appended.
  bool readPiece(std::string& out);
  // The errno of a failed read (EIO when the file has shrunk since it was opened); 0 if none.
  int readError() const { return readError_; }
  // Reads again from the first byte.
  void rewind() {
    offset_ = 0;
    readError_ = 0;
  }

 private:
  SourceBytes() = default;
  std::string_view memory() const { return ownedText_ ? std::string_view(*ownedText_) : memory_; }

  std::unique_ptr<platform::InputFile> ownedFile_;  // its address stays when the reader moves
  const platform::InputFile* file_ = nullptr;
  std::unique_ptr<std::string> ownedText_;
  std::string_view memory_;
  std::uint64_t offset_ = 0;
  int readError_ = 0;
};

// Why a source that starts with the byte order mark of UTF-16 or UTF-32 is not read ("the file
// is UTF-16 text (little-endian), as its byte order mark says: save it as UTF-8"); nothing for
// any other start. Two bytes a character would be taken for a single-byte page's letters.
std::optional<std::string> wideUnicodeRefusal(std::string_view start);

}  // namespace trenazher::bank
