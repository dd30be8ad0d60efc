#pragma once
// Writing a new table file without ever leaving a half-written one behind.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace trenazher::bank {

// Writes `bytes` to a temporary file in the target's folder and renames it to `target`. An
// existing target is replaced only when `replace` is set, and never half-way. The reason on
// failure does not repeat the file name.
std::optional<std::string> writeTableFile(const std::filesystem::path& target,
                                          std::string_view bytes, bool replace);

}  // namespace trenazher::bank
