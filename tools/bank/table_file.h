#pragma once
// Writing a new table file without ever leaving a half-written one behind.

#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace trenazher::bank {

// Writes `bytes` to a temporary file in the target's folder and renames it to `target`. An
// existing target is replaced only when `replace` is set, and never half-way. The error names
// the target.
Status writeTableFile(const std::filesystem::path& target, std::string_view bytes, bool replace);

}  // namespace trenazher::bank
