/*
 * Reads a zip archive that is wholly in memory, working from the central directory at its end.
 * Opening finds the end record, walks the directory headers it points to and keeps an entry only
 * once its name, sizes and offset have passed the checks, so one bad entry refuses the whole
 * archive. Reading an entry later relies on those checks: it goes from the kept offset to the
 * local header, then to the packed bytes, and compares the result with the declared size and
 * CRC-32. Both work on the caller's bytes, which are viewed and not copied until an entry is
 * unpacked.
 */
#include "tools/bank/sources/zip_reader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "base/excerpt.h"
#include "base/little_endian.h"
#include "base/messages.h"
#include "scorm/zip.h"
#include "tools/bank/sources/inflate.h"

namespace trenazher::bank {
namespace {

using scorm::kZipDirectoryEnd;
using scorm::kZipDirectoryEndSize;
using scorm::kZipDirectoryHeader;
using scorm::kZipDirectoryHeaderSize;
using scorm::kZipLocalHeader;
using scorm::kZipLocalHeaderSize;

// Why the name is refused, or nothing.
std::optional<std::string> badName(std::string_view name) {
  if (name.empty()) return tr("an entry has no name");
  if (name.size() > ZipReader::kMaxNameLength) {
    return tr("an entry's name is longer than {1} bytes", ZipReader::kMaxNameLength);
  }
  const std::string quoted = quotedUtf8(name);
  if (name.find('\0') != std::string_view::npos) return tr("entry {1}: a name holds a NUL", quoted);
  if (name.find('\\') != std::string_view::npos) {
    return tr("entry {1}: a name with a backslash", quoted);
  }
  // Refuses "/a" and also a drive prefix such as "C:a", which has its colon at index 1.
  if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) {
    return tr("entry {1}: an absolute name", quoted);
  }
  // Compares whole parts between slashes, so "a/../b" is refused while "a..b" passes. With "a/.."
  // the parts are "a" (start 0) and ".." (start 2). The bound is <= because a name ending in a
  // slash has an empty last part.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(start, slash - start) == "..") {
      return tr("entry {1}: a name that leads out of its folder (..)", quoted);
    }
    start = slash + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string quotedUtf8(std::string_view text) {
  return "'" + base::excerpt(text) + "'";
}

bool looksLikeZip(std::string_view bytes) {
  // The size test must come first: a shorter text has no four bytes to compare.
  return bytes.size() >= 4 && (base::little32(bytes, 0) == kZipLocalHeader ||
                               base::little32(bytes, 0) == kZipDirectoryEnd);
}

Result<ZipReader> ZipReader::open(std::string_view bytes) {
  ZipReader reader(bytes);
  if (bytes.size() < kZipDirectoryEndSize) return failure("", tr("not a zip archive: too short"));
  // The end record is the last 22 bytes, unless an archive comment follows it.
  const std::size_t lowest = bytes.size() > 0xFFFF + kZipDirectoryEndSize
                                 ? bytes.size() - 0xFFFF - kZipDirectoryEndSize
                                 : 0;
  std::size_t end = bytes.size() - kZipDirectoryEndSize;
  // Searches backwards. The signature alone could also occur inside a comment, so the record's own
  // comment length must reach exactly to the last byte. The test against `lowest` comes before the
  // decrement, which keeps the unsigned `end` from wrapping below 0.
  for (;; --end) {
    if (base::little32(bytes, end) == kZipDirectoryEnd &&
        end + kZipDirectoryEndSize + base::little16(bytes, end + 20) == bytes.size()) {
      break;
    }
    if (end == lowest) return failure("", tr("not a zip archive: it has no central directory"));
  }
  const std::size_t count = base::little16(bytes, end + 10);
  const std::uint32_t directorySize = base::little32(bytes, end + 12);
  const std::uint32_t directoryAt = base::little32(bytes, end + 16);
  if (base::little16(bytes, end + 4) != 0 || base::little16(bytes, end + 6) != 0 ||
      base::little16(bytes, end + 8) != count) {
    return failure("", tr("a zip archive of several parts is not read"));
  }
  // All bits set means that the real value is in a zip64 record. This goes before the limit on
  // entries, so that a count of 0xFFFF gets the more exact message.
  if (count == 0xFFFF || directoryAt == 0xFFFFFFFF) {
    return failure("", tr("a zip archive with the zip64 extensions is not read"));
  }
  if (count > kMaxEntries) {
    return failure("", tr("more than {1} entries in the archive", kMaxEntries));
  }
  // Added in 64 bits, since two 32-bit values near their maximum could wrap where std::size_t is
  // narrower.
  if (std::uint64_t{directoryAt} + directorySize > end) {
    return failure("", tr("the zip archive's directory lies outside it"));
  }
  std::unordered_set<std::string_view> names;
  reader.entries_.reserve(count);
  std::size_t at = directoryAt;
  for (std::size_t i = 0; i < count; ++i) {
    // The fixed part of the header must fit before any of its fields is read; the three variable
    // parts are checked below, once their lengths are known.
    if (at + kZipDirectoryHeaderSize > end || base::little32(bytes, at) != kZipDirectoryHeader) {
      return failure("", tr("the zip archive's directory is damaged"));
    }
    const std::uint16_t flags = base::little16(bytes, at + 8);
    ZipDirectoryEntry entry;
    entry.method = base::little16(bytes, at + 10);
    entry.crc = base::little32(bytes, at + 16);
    entry.packedSize = base::little32(bytes, at + 20);
    entry.size = base::little32(bytes, at + 24);
    const std::size_t nameLength = base::little16(bytes, at + 28);
    const std::size_t extra = base::little16(bytes, at + 30);
    const std::size_t comment = base::little16(bytes, at + 32);
    entry.localHeader = base::little32(bytes, at + 42);
    if (at + kZipDirectoryHeaderSize + nameLength + extra + comment > end) {
      return failure("", tr("the zip archive's directory is damaged"));
    }
    entry.name.assign(bytes.substr(at + kZipDirectoryHeaderSize, nameLength));
    if (auto bad = badName(entry.name)) return failure("", *bad);
    if ((flags & 1) != 0) return failure("", tr("entry {1} is encrypted", quotedUtf8(entry.name)));
    if (entry.packedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
        entry.localHeader == 0xFFFFFFFF) {
      return failure("", tr("a zip archive with the zip64 extensions is not read"));
    }
    // Entries must end before the directory starts. This also guarantees that read() finds a whole
    // local header at the offset.
    if (std::uint64_t{entry.localHeader} + kZipLocalHeaderSize + entry.packedSize > directoryAt) {
      return failure("", tr("entry {1} lies outside the archive", quotedUtf8(entry.name)));
    }
    reader.entries_.push_back(std::move(entry));
    at += kZipDirectoryHeaderSize + nameLength + extra + comment;
  }
  // A second pass, because the set holds views into the entries' own names: they must stay in
  // place while it is in use.
  for (const ZipDirectoryEntry& entry : reader.entries_) {
    if (!names.insert(entry.name).second) {
      return failure("", tr("entry {1} is in the archive twice", quotedUtf8(entry.name)));
    }
  }
  return reader;
}

const ZipDirectoryEntry* ZipReader::find(std::string_view name) const {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(),
                   [&](const ZipDirectoryEntry& entry) { return entry.name == name; });
  return found == entries_.end() ? nullptr : &*found;
}

// `entry` must come from this reader: its offset is used without another bounds check, on the
// strength of the one in open().
Result<std::string> ZipReader::read(const ZipDirectoryEntry& entry, std::size_t limit) const {
  const std::string name = quotedUtf8(entry.name);
  if (entry.size > limit) {
    return failure(
        "", tr("entry {1} declares {2} bytes, more than the {3} read", name, entry.size, limit));
  }
  const std::size_t at = entry.localHeader;
  if (base::little32(bytes_, at) != kZipLocalHeader) {
    return failure("", tr("entry {1}: its local header is damaged", name));
  }
  // The local header has its own name and extra lengths, which may differ from the directory's.
  // The start of the data is therefore computed from these, and its end checked again.
  const std::uint64_t data = std::uint64_t{at} + kZipLocalHeaderSize +
                             base::little16(bytes_, at + 26) + base::little16(bytes_, at + 28);
  if (data + entry.packedSize > bytes_.size()) {
    return failure("", tr("entry {1} lies outside the archive", name));
  }
  const std::string_view packed = bytes_.substr(static_cast<std::size_t>(data), entry.packedSize);
  std::string out;
  if (entry.method == 0) {
    out.assign(packed);
  } else if (entry.method == 8) {
    // The declared size, already within `limit`, bounds the output while it is being inflated.
    auto inflated = inflateRaw(packed, entry.size);
    if (!inflated) {
      return failure("", tr("entry {1}: {2} (it declares {3} bytes)", name, inflated.error().reason,
                            entry.size));
    }
    out = std::move(*inflated);
  } else {
    return failure("", tr("entry {1} is compressed by method {2}; only stored and deflated "
                          "entries are read",
                          name, entry.method));
  }
  // Catches a deflated entry that ends early, and a stored one whose packed and declared sizes
  // differ.
  if (out.size() != entry.size) {
    return failure(
        "", tr("entry {1} holds {2} bytes, not the {3} it declares", name, out.size(), entry.size));
  }
  if (scorm::crc32(out) != entry.crc) {
    return failure("", tr("entry {1} is damaged: its CRC-32 is not the one declared", name));
  }
  return out;
}

}  // namespace trenazher::bank
