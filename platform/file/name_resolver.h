#pragma once
// Finding a file by the name a bank gives it, the way a DOS file system finds names: letter case
// does not matter, and a CP866 name from the table also finds a file whose name a copy tool has
// turned into UTF-8. The trainer, the bank tools and the browser build all find files this way,
// so that a bank that checks clean is a bank whose files the trainer finds.
//
// Only entries that exist in the folder being searched are ever picked: a name never reaches a
// place that opening it exactly would not reach.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"

namespace trenazher::platform {

enum class NameMatch {
  kExact,      // an entry of exactly these bytes
  kFound,      // one entry spelling it in UTF-8, or equal to it ignoring letter case
  kMissing,    // no entry matches
  kAmbiguous,  // two or more entries equal to it ignoring letter case, none exactly
};

struct ResolvedName {
  NameMatch match = NameMatch::kMissing;
  // The name to open: the entry found, or the wanted name itself when none was.
  std::string name;
  // kAmbiguous: the entries that match ignoring letter case, in byte order.
  std::vector<std::string> candidates;
};

// A folder's entry names (bytes as the file system holds them), indexed once so that each
// look-up costs the same however many entries there are.
class FolderIndex {
 public:
  explicit FolderIndex(std::vector<std::string> entries);
  // Looks for `wanted` (CP866 bytes, no directory part). In this order: the entry of exactly
  // these bytes; the entry that is its UTF-8 spelling; the one entry equal to it ignoring letter
  // case (Latin and Cyrillic), each entry's name read both as UTF-8 and as raw CP866.
  ResolvedName find(std::string_view wanted) const;

 private:
  std::vector<std::string> entries_;
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::vector<std::size_t>> folded_;  // lower case: entries
};

// FolderIndex::find among `entries`.
ResolvedName resolveName(std::string_view wanted, std::span<const std::string> entries);

// While one lives, resolvePath lists each folder once and looks names up in its index, instead
// of listing the folder again for every name: for a run that reads a bank whose folder does not
// change meanwhile (a check, a package, a preview). Without one every look-up lists the folder
// afresh, so that the trainer finds a file copied in while it runs. Scopes may nest; the
// outermost keeps the listings. One thread only.
class FolderListingScope {
 public:
  FolderListingScope();
  ~FolderListingScope();
  FolderListingScope(const FolderListingScope&) = delete;
  FolderListingScope& operator=(const FolderListingScope&) = delete;

 private:
  bool outermost_;
  std::map<std::string, std::optional<FolderIndex>> listings_;  // by the folder's path
};

// An entry's name for a message in UTF-8: as it is when it is UTF-8, else its bytes read as
// CP866 and marked so: "три.pic (in CP866)".
std::string shownEntryName(std::string_view entry);

// The names of a folder's entries; an error naming the folder when it cannot be read.
Result<std::vector<std::string>> listFolder(const std::filesystem::path& folder);

// Looks for `wanted` relative to `folder`: the exact name when something of that name exists;
// else every component of a relative name in turn (separated by '/' or by DOS's '\'), each with
// resolveName in the folder the components before it lead to. A name that is absolute or has a
// "." or ".." component is only ever taken exactly. The result's name is relative to `folder`
// (or absolute, as given); candidates carry the components before them.
ResolvedName resolvePath(const std::filesystem::path& folder, std::string_view wanted);

// `name` (as a table gives it, '/' or DOS's '\\' between folders) stays inside the folder it is
// looked for in: it is not absolute and has no ".." component (an empty name finds nothing, so
// it leaves nothing either). The trainer opens
// another name as it stands, but nothing that is packed or exported from a bank may name a
// file outside the bank's folder.
bool staysInFolder(std::string_view name);

}  // namespace trenazher::platform
