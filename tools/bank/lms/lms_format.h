#pragma once
// The question bank formats of the learning platforms that trenazher-bank reads and writes.

#include <filesystem>
#include <optional>
#include <string_view>

namespace trenazher::bank {

enum class LmsFormat { kMoodleXml, kGift, kAiken };

// "moodle-xml", "gift", "aiken".
std::optional<LmsFormat> lmsFormatNamed(std::string_view name);

// The format a source's extension names: .xml, .gift, .txt (Aiken), any letter case.
std::optional<LmsFormat> lmsFormatOfSource(const std::filesystem::path& path);

}  // namespace trenazher::bank
