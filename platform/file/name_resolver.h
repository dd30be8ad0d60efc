#pragma once
// Finding a file by the name a bank gives it, the way a DOS file system finds names: letter case
// does not matter, and a CP866 name from the table also finds a file whose name a copy tool has
// turned into UTF-8. The trainer, the bank tools and the browser build all find files this way,
// so that a bank that checks clean is a bank whose files the trainer finds.
//
// Only entries that exist in the folder being searched are ever picked: a name never reaches a
// place that opening it exactly would not reach.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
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

// Looks for `wanted` (CP866 bytes, no directory part) among a folder's entry names (bytes as the
// file system holds them). In this order: the entry of exactly these bytes; the entry that is
// its UTF-8 spelling; the one entry equal to it ignoring letter case (Latin and Cyrillic), each
// entry's name read both as UTF-8 and as raw CP866.
ResolvedName resolveName(std::string_view wanted, std::span<const std::string> entries);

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
// looked for in: it is not empty, not absolute and has no ".." component. The trainer opens
// another name as it stands, but nothing that is packed or exported from a bank may name a
// file outside the bank's folder.
bool staysInFolder(std::string_view name);

}  // namespace trenazher::platform
