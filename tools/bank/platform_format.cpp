/*
 * Finds a platform format by an exact, case-sensitive name or by a file's extension in either
 * case; both lookups give nullopt for anything they do not know.
 */
#include "tools/bank/platform_format.h"

#include <string>

namespace trenazher::bank {

std::optional<PlatformFormat> platformFormatNamed(std::string_view name) {
  if (name == "moodle-xml") return PlatformFormat::kMoodleXml;
  if (name == "gift") return PlatformFormat::kGift;
  if (name == "aiken") return PlatformFormat::kAiken;
  return std::nullopt;
}

std::optional<PlatformFormat> platformFormatOfSource(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) {
    // Lowers ASCII letters only, so ".XML" matches as ".xml" does whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".xml") return PlatformFormat::kMoodleXml;
  if (extension == ".gift") return PlatformFormat::kGift;
  if (extension == ".txt") return PlatformFormat::kAiken;
  return std::nullopt;
}

}  // namespace trenazher::bank
