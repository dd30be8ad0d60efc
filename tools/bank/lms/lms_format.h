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

// The format the start of a file's text shows: XML's <quiz>; GIFT's ::title::, $CATEGORY: or an
// answer block in braces ({=right ~wrong}, {T}); Aiken's ANSWER: lines. Nothing when it shows
// none. For a .txt file, which the platform writes both as GIFT and as Aiken.
std::optional<LmsFormat> lmsFormatOfText(std::string_view head);

// How many first bytes lmsFormatOfText needs at most.
inline constexpr std::size_t kLmsFormatHeadBytes = 64 * 1024;

}  // namespace trenazher::bank
