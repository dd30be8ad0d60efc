#include "tools/bank/lms/lms_format.h"

#include <string>

namespace trenazher::bank {

std::optional<LmsFormat> lmsFormatNamed(std::string_view name) {
  if (name == "moodle-xml") return LmsFormat::kMoodleXml;
  if (name == "gift") return LmsFormat::kGift;
  if (name == "aiken") return LmsFormat::kAiken;
  return std::nullopt;
}

std::optional<LmsFormat> lmsFormatOfSource(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".xml") return LmsFormat::kMoodleXml;
  if (extension == ".gift") return LmsFormat::kGift;
  if (extension == ".txt") return LmsFormat::kAiken;
  return std::nullopt;
}

}  // namespace trenazher::bank
