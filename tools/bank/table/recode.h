#pragma once
// A table from another code page made into one the trainer shows: the texts of its character
// fields in CP866 and the CP866 mark, and every other byte as it was (header, field layout,
// numbers, dates, deletion flags, the end-of-file byte).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {

// `bytes` is the whole table, `name` how errors name it. Fails, naming the record and field, on
// a character that CP866 lacks or a byte that `from` has no character for; and on a table cut
// short (shortTableReason) unless `allowShort`, when the table written holds the whole records
// there are, its header counting those.
Result<std::string> recodeTable(std::string_view bytes, const CodePage& from,
                                const std::string& name, bool allowShort = false);

// Reads the table `in` a record at a time, as the trainer does, so that a table of any size
// takes the memory of one record; recodes it from `from` (a page name; else the page the table's
// mark or .cpg file says) and writes `out` through a temporary file and a rename, replacing an
// existing file only with `replace` (`in` itself included). The lines that say what was done.
Result<std::string> recodeFile(const std::filesystem::path& in, const std::filesystem::path& out,
                               const std::optional<std::string>& from, bool replace,
                               bool allowShort = false);

}  // namespace trenazher::bank
