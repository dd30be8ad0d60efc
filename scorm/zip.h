#pragma once
// A zip archive, each entry deflated (method 8) where that makes it smaller and else stored as it
// is (method 0), with its CRC-32: what every unzip and learning platform opens.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::scorm {

struct ZipEntry {
  std::string name;  // UTF-8, '/' between folders, no leading '/'
  std::string_view bytes;
};

// The time every entry is given, as the zip keeps it (local time, even seconds).
struct ZipTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

std::uint32_t crc32(std::string_view bytes);

// The zip's records: their signatures and the sizes of their fixed parts (before the name).
inline constexpr std::uint32_t kZipLocalHeader = 0x04034B50;
inline constexpr std::uint32_t kZipDirectoryHeader = 0x02014B50;
inline constexpr std::uint32_t kZipDirectoryEnd = 0x06054B50;
inline constexpr std::size_t kZipLocalHeaderSize = 30;
inline constexpr std::size_t kZipDirectoryHeaderSize = 46;
inline constexpr std::size_t kZipDirectoryEndSize = 22;

// A zip archive made an entry at a time and handed to `write` as it is made, so that an entry's
// bytes are needed only while it is added. An error when an entry's name cannot be an entry's
// (empty, absolute, with a ".." component) or the archive would need the zip64 extensions.
class ZipWriter {
 public:
  using Write = std::function<Status(std::string_view bytes)>;
  ZipWriter(ZipTime when, Write write);
  Status add(std::string_view name, std::string_view bytes);
  // The central directory and its end: the archive is whole.
  Status finish();

 private:
  std::uint16_t time_ = 0, date_ = 0;
  Write write_;
  std::string directory_;
  std::uint64_t offset_ = 0;
  std::size_t entries_ = 0;
};

// Why a zip entry may not have this name: empty or too long, absolute, with a ".." component;
// nothing when it may.
Status checkEntryName(std::string_view name);

// The whole archive; an error when it would need the zip64 extensions (65 535 entries, 4 GiB),
// or when an entry's name is absolute or has a ".." component.
Result<std::string> zipArchive(std::span<const ZipEntry> entries, ZipTime when);

}  // namespace trenazher::scorm
