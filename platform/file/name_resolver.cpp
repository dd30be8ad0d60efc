/*
 * Matches names given as CP866 bytes to the entries really present in a folder. resolvePath tries
 * the whole name as it stands, then walks its components, taking a FolderIndex for each folder
 * from indexOf and asking its find for the real spelling to descend into. Each index is built for
 * one step and dropped, unless listedFolders points at the map of a living FolderListingScope,
 * which then keeps it for later calls.
 */
#include "platform/file/name_resolver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>

#include "base/cp866.h"
#include "base/utf8.h"

namespace trenazher::platform {
namespace {

// The lower-case letter of a CP866 code: A-Z, А-П, Р-Я, Ё, Є, Ї, Ў.
char lowerCp866(char c) {
  // Where char is signed, codes from 0x80 up would be negative and miss every Cyrillic range
  // below.
  const auto code = static_cast<std::uint8_t>(c);
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code + 0x20);
  // Lower-case Cyrillic lies in two separate blocks, hence two offsets: 0x80 becomes 0xA0 here,
  // while 0x90 becomes 0xE0 on the next line.
  if (code >= 0x80 && code <= 0x8F) return static_cast<char>(code + 0x20);
  if (code >= 0x90 && code <= 0x9F) return static_cast<char>(code + 0x50);
  if (code >= 0xF0 && code <= 0xF7 && code % 2 == 0) return static_cast<char>(code + 1);
  return c;
}

std::string lowerCp866(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerCp866(c);
  return lower;
}

// An entry's name as CP866, when it is UTF-8 whose every character CP866 has.
std::optional<std::string> utf8AsCp866(std::string_view name) {
  auto converted = base::utf8ToCp866(name);
  if (!converted) return std::nullopt;
  return std::move(converted).value();
}

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

std::vector<std::string> components(std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Running one past the last character closes the final component. Empty ones are dropped, so
  // "a//b\" gives "a" and "b".
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || isSeparator(name[i])) {
      if (i > start) parts.emplace_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool entryExists(const std::filesystem::path& path) {
  // The link itself is examined, so a dangling link exists. A failure other than absence, such as
  // a denied permission, also counts as existing.
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

// The folders listed while a FolderListingScope lives, by path; none without one.
std::map<std::string, std::optional<FolderIndex>>* listedFolders = nullptr;

// The index of `folder`'s names, kept in `fresh` or, within a scope, among the listed folders;
// nothing when the folder cannot be listed.
const FolderIndex* indexOf(const std::filesystem::path& folder, std::optional<FolderIndex>& fresh) {
  const auto list = [&]() -> std::optional<FolderIndex> {
    auto listed = listFolder(folder);
    if (!listed) return std::nullopt;
    return FolderIndex(std::move(*listed));
  };
  if (listedFolders == nullptr) {
    fresh = list();
    return fresh ? &*fresh : nullptr;
  }
  auto known = listedFolders->find(folder.string());
  // A failed listing is stored too, as an empty optional, and is not tried again within the scope.
  // Map nodes do not move, so pointers returned earlier survive this insertion.
  if (known == listedFolders->end()) known = listedFolders->emplace(folder.string(), list()).first;
  return known->second ? &*known->second : nullptr;
}

}  // namespace

FolderListingScope::FolderListingScope() : outermost_(listedFolders == nullptr) {
  if (outermost_) listedFolders = &listings_;
}

FolderListingScope::~FolderListingScope() {
  // An inner scope leaves the pointer alone, so its end does not cut off the outer one's listings.
  if (outermost_) listedFolders = nullptr;
}

// Both maps hold positions in entries_ rather than pointers, so they stay valid when the index is
// moved.
FolderIndex::FolderIndex(std::vector<std::string> entries) : entries_(std::move(entries)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string& entry = entries_[i];
    exact_.emplace(entry, i);
    const std::string lower = lowerCp866(entry);
    folded_[lower].push_back(i);
    if (const auto asUtf8 = utf8AsCp866(entry)) {
      std::string lowerUtf8 = lowerCp866(*asUtf8);
      // A plain ASCII name such as "A.PIC" folds to "a.pic" in both readings; adding it twice
      // would make a single entry look ambiguous.
      if (lowerUtf8 != lower) folded_[std::move(lowerUtf8)].push_back(i);
    }
  }
}

ResolvedName FolderIndex::find(std::string_view wanted) const {
  if (const auto exact = exact_.find(std::string(wanted)); exact != exact_.end()) {
    return {NameMatch::kExact, entries_[exact->second], {}};
  }
  // Comes before folding, so the UTF-8 spelling in the same case wins even when other case
  // variants exist.
  if (const auto utf8 = exact_.find(base::cp866ToUtf8(wanted)); utf8 != exact_.end()) {
    return {NameMatch::kFound, entries_[utf8->second], {}};
  }
  const auto folded = folded_.find(lowerCp866(wanted));
  if (folded == folded_.end()) return {NameMatch::kMissing, std::string(wanted), {}};
  if (folded->second.size() == 1) return {NameMatch::kFound, entries_[folded->second.front()], {}};
  std::vector<std::string> matches;
  for (const std::size_t i : folded->second) matches.push_back(entries_[i]);
  // Directory order is unspecified; sorting makes the candidates come out the same each time.
  std::sort(matches.begin(), matches.end());
  return {NameMatch::kAmbiguous, std::string(wanted), std::move(matches)};
}

ResolvedName resolveName(std::string_view wanted, std::span<const std::string> entries) {
  return FolderIndex(std::vector<std::string>(entries.begin(), entries.end())).find(wanted);
}

std::string shownEntryName(std::string_view entry) {
  std::size_t at = 0;
  while (at < entry.size()) {
    const auto character = base::decodeUtf8(entry, at);
    if (!character) return base::cp866ToUtf8(entry) + " (in CP866)";
    at += character->length;
  }
  return std::string(entry);
}

Result<std::vector<std::string>> listFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A failure to open or advance ends the loop, and the names gathered so far are discarded for
  // the error.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) return osFailure(folder.string(), error.value());
  return names;
}

bool staysInFolder(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (!name.empty() && isSeparator(name.front())) return false;
  const std::vector<std::string> parts = components(name);
  // Whole components are compared, so "a..b" passes and "a\..\b" does not.
  return std::find(parts.begin(), parts.end(), "..") == parts.end();
}

ResolvedName resolvePath(const std::filesystem::path& folder, std::string_view wanted) {
  // Opening takes the name as a C string: up to its first NUL byte.
  wanted = wanted.substr(0, wanted.find('\0'));
  const std::string asGiven(wanted);
  if (wanted.empty() || entryExists(folder / asGiven)) {
    return {wanted.empty() ? NameMatch::kMissing : NameMatch::kExact, asGiven, {}};
  }
  ResolvedName missing{NameMatch::kMissing, asGiven, {}};
  const std::vector<std::string> parts = components(wanted);
  if (isSeparator(wanted.front()) || parts.empty()) return missing;
  for (const std::string& part : parts) {
    if (part == "." || part == "..") return missing;
  }

  std::filesystem::path found;  // the components resolved so far, relative to `folder`
  for (const std::string& part : parts) {
    // Owns the index when no scope is alive, so it must outlive the find below; the result holds
    // copies.
    std::optional<FolderIndex> fresh;
    const FolderIndex* index = indexOf(folder / found, fresh);
    if (index == nullptr) return missing;
    ResolvedName step = index->find(part);
    if (step.match == NameMatch::kMissing) return missing;
    if (step.match == NameMatch::kAmbiguous) {
      for (std::string& candidate : step.candidates) candidate = (found / candidate).string();
      return {NameMatch::kAmbiguous, asGiven, std::move(step.candidates)};
    }
    found /= step.name;
  }
  // Reports kFound even if every component matched exactly: "pics\a.pic" opens only as
  // "pics/a.pic", not as given.
  return {NameMatch::kFound, found.string(), {}};
}

}  // namespace trenazher::platform
