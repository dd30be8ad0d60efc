#pragma once
// The entries of a zip archive held in memory, read from its central directory with every
// count, name and size bounded: what a spreadsheet file (.xlsx, .ods) is made of. An entry's
// bytes are stored (method 0) or deflated (method 8); they are had one entry at a time, up to
// a limit, and checked against the size and the CRC-32 the directory declares.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace trenazher::bank {

struct ZipDirectoryEntry {
  std::string name;  // as the archive spells it: '/' between folders
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localHeader = 0;  // its offset
};

class ZipReader {
 public:
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::size_t kMaxNameLength = 512;

  // The archive's directory. Refused, the reason saying why (the error has no subject): no
  // directory, a directory outside the bytes, more than kMaxEntries entries, a name that is
  // empty, too long, absolute, with a backslash or a ".." folder, or given twice; an encrypted
  // entry, or one whose bytes lie outside the archive. `bytes` must outlive the reader.
  static Result<ZipReader> open(std::string_view bytes);

  const std::vector<ZipDirectoryEntry>& entries() const { return entries_; }
  // The entry of that name (exactly as spelled), or nullptr.
  const ZipDirectoryEntry* find(std::string_view name) const;
  // An entry's bytes; refused when it declares more than `limit` bytes, inflates to more than
  // it declares (stopped while inflating), to less, or to bytes of another CRC-32, or when its
  // method is neither stored nor deflated.
  Result<std::string> read(const ZipDirectoryEntry& entry, std::size_t limit) const;

 private:
  explicit ZipReader(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes_;
  std::vector<ZipDirectoryEntry> entries_;
};

// A name or text of an archive (UTF-8) quoted in a message, escaped as base::excerpt escapes.
std::string quotedUtf8(std::string_view text);

// Whether `bytes` start as a zip archive does (a local header, or an empty archive's end).
bool looksLikeZip(std::string_view bytes);

}  // namespace trenazher::bank
