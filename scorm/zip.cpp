/*
 * Builds a zip archive as a stream of pieces passed to a callback. The add method checks the name
 * and the limits, compresses the bytes, writes a local header and the data, and appends a matching
 * record to the directory kept in memory. The finish method writes that directory and the end
 * record after the last entry. The running offset links the two halves: it is each entry's start,
 * and finally the directory's. The whole-archive function drives the same writer into a string.
 */
#include "scorm/zip.h"

#include <array>
#include <limits>

#include "base/messages.h"
#include "platform/file/name_resolver.h"
#include "scorm/deflate.h"

namespace trenazher::scorm {
namespace {

constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

// Runs each byte value through eight steps of the reflected CRC-32 polynomial. For n = 128, seven
// plain shifts leave 1 and the eighth step gives 0xEDB88320, so that is table[128].
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Low byte first, as zip stores numbers; bits above the sixteenth are dropped.
void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, a byte above 0x7F is negative and would pass this test without the
    // cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// What the local header and the central directory's record of an entry share.
struct Common {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint16_t time = 0, date = 0;
  std::uint32_t crc = 0, compressedSize = 0, size = 0;
};

// Writes 26 bytes. With the signature they make the 30 of the local header, so a field added here
// must change both size constants.
void putCommon(std::string& out, const Common& common, std::size_t nameSize) {
  put16(out, common.method == 8 ? 20 : 10);  // version needed: 2.0 deflate, 1.0 stored
  put16(out, common.flags);
  put16(out, common.method);
  put16(out, common.time);
  put16(out, common.date);
  put32(out, common.crc);
  put32(out, common.compressedSize);
  put32(out, common.size);
  put16(out, static_cast<std::uint32_t>(nameSize));
  put16(out, 0);  // extra field
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

Status checkEntryName(std::string_view name) {
  // The name's length goes into a 16-bit field.
  if (name.empty() || name.size() > 0xFFFF) {
    return failure(std::string(name.substr(0, 64)), tr("no name a zip archive can hold"));
  }
  // An unzip would write such an entry outside the folder it unpacks into.
  if (!platform::staysInFolder(name)) {
    return failure(std::string(name.substr(0, 64)),
                   tr("a name that leads out of the archive's folder (absolute, or with ..)"));
  }
  return {};
}

ZipWriter::ZipWriter(ZipTime when, Write write) : write_(std::move(write)) {
  // The year has seven bits counted from 1980, hence the clamp; the other parts are packed as
  // given and must be in range. 2024-05-17 becomes 44 << 9 | 5 << 5 | 17 = 0x58B1.
  const int year = when.year < 1980 ? 1980 : when.year > 2107 ? 2107 : when.year;
  time_ = static_cast<std::uint16_t>((when.hour << 11) | (when.minute << 5) | (when.second / 2));
  date_ = static_cast<std::uint16_t>(((year - 1980) << 9) | (when.month << 5) | when.day);
}

Status ZipWriter::add(std::string_view name, std::string_view bytes) {
  if (Status named = checkEntryName(name); !named) return named;
  // A count of 0xFFFF is zip's mark for zip64, so 65534 entries are the most accepted.
  if (entries_ + 1 >= 0xFFFF) {
    return failure("", tr("too many files for a zip archive without its zip64 extensions"));
  }
  Common common;
  common.time = time_;
  common.date = date_;
  common.flags = isAscii(name) ? 0 : 0x0800;  // bit 11: the name is UTF-8
  common.crc = crc32(bytes);
  // Deflated where that is smaller, else stored.
  const std::string deflated = scorm::deflate(bytes);
  // A tie is stored, and so is empty input.
  const bool smaller = deflated.size() < bytes.size();
  const std::string_view kept = smaller ? std::string_view(deflated) : bytes;
  // The entry, and its record in the directory with the directory's end, must end within the
  // 4 GiB that the zip's 32-bit offsets reach.
  if (offset_ + kZipLocalHeaderSize + name.size() + kept.size() + directory_.size() +
          kZipDirectoryHeaderSize + name.size() + kZipDirectoryEndSize >
      kLimit) {
    return failure("", tr("more than 4 GiB for a zip archive without its zip64 extensions"));
  }
  common.method = smaller ? 8 : 0;
  common.size = static_cast<std::uint32_t>(bytes.size());
  common.compressedSize = static_cast<std::uint32_t>(kept.size());
  std::string header;
  put32(header, kZipLocalHeader);
  putCommon(header, common, name.size());
  header += name;
  if (Status written = write_(header); !written) return written;
  if (Status written = write_(kept); !written) return written;

  // Recorded only after both writes succeed, so a failed entry is not listed.
  put32(directory_, kZipDirectoryHeader);
  put16(directory_, 0x031E);  // made by: Unix, zip 3.0 (the attributes below are Unix's)
  putCommon(directory_, common, name.size());
  put16(directory_, 0);  // comment
  put16(directory_, 0);  // disk
  put16(directory_, 0);  // internal attributes
  // The Unix mode sits in the upper half: a regular file, rw-r--r--.
  put32(directory_, 0100644u << 16);
  // Must come before offset_ moves on, since it points at this entry's local header.
  put32(directory_, static_cast<std::uint32_t>(offset_));
  directory_ += name;
  offset_ += header.size() + kept.size();
  ++entries_;
  return {};
}

Status ZipWriter::finish() {
  std::string end = directory_;
  put32(end, kZipDirectoryEnd);
  put16(end, 0);
  put16(end, 0);
  put16(end, static_cast<std::uint32_t>(entries_));
  // The count is given twice: for this disk and for the whole archive.
  put16(end, static_cast<std::uint32_t>(entries_));
  put32(end, static_cast<std::uint32_t>(directory_.size()));
  // With every entry written, offset_ is where the directory starts.
  put32(end, static_cast<std::uint32_t>(offset_));
  put16(end, 0);  // comment
  return write_(end);
}

Result<std::string> zipArchive(std::span<const ZipEntry> entries, ZipTime when) {
  std::string out;
  ZipWriter zip(when, [&](std::string_view bytes) {
    out += bytes;
    return Status{};
  });
  for (const ZipEntry& entry : entries) {
    if (Status added = zip.add(entry.name, entry.bytes); !added) return added.error();
  }
  if (Status done = zip.finish(); !done) return done.error();
  return out;
}

}  // namespace trenazher::scorm
