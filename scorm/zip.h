#pragma once
// A zip archive, each entry deflated (method 8) where that makes it smaller and else stored as it
// is (method 0), with its CRC-32: what every unzip and learning platform opens.

#include <cstdint>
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

// The whole archive; an error when it would need the zip64 extensions (65 535 entries, 4 GiB),
// or when an entry's name is absolute or has a ".." component.
Result<std::string> zipArchive(std::span<const ZipEntry> entries, ZipTime when);

}  // namespace trenazher::scorm
