/*
 * Names the question bank format that a command word, a file's extension or the start of a file's
 * text shows. None of the three functions keeps state, and an unknown input gives nothing, not a
 * default. The check of the text goes line by line, and the first sign of GIFT settles it.
 */
#include "tools/bank/lms/lms_format.h"

#include <algorithm>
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
    // Only A to Z are lowered, whatever the locale: "BANK.GIFT" is taken as .gift.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".xml") return LmsFormat::kMoodleXml;
  if (extension == ".gift") return LmsFormat::kGift;
  if (extension == ".txt") return LmsFormat::kAiken;
  return std::nullopt;
}

namespace {

std::string_view trimmedLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  // A line of blanks alone must end here, as substr would throw with npos for its start.
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Whether a GIFT answer block starts at `open` ('{'): =, ~, #, T or F inside, before its '}'.
bool giftAnswers(std::string_view text, std::size_t open) {
  const std::size_t close = text.find('}', open);
  if (close == std::string_view::npos) return false;
  // The = or ~ may stand anywhere in the block, but a true-false letter or word must be all of it:
  // { T } passes, {Tea} does not.
  const std::string_view body = trimmedLine(text.substr(open + 1, close - open - 1));
  if (body.find_first_of("=~") != std::string_view::npos) return true;
  return body == "T" || body == "F" || body == "TRUE" || body == "FALSE";
}

}  // namespace

std::optional<LmsFormat> lmsFormatOfText(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  const std::string_view start =
      trimmedLine(head.substr(0, std::min<std::size_t>(head.size(), 512)));
  if (start.starts_with("<?xml") || start.starts_with("<quiz")) return LmsFormat::kMoodleXml;
  bool aiken = false;
  for (std::size_t at = 0; at < head.size();) {
    const std::size_t end = std::min(head.find('\n', at), head.size());
    const std::string_view line = trimmedLine(head.substr(at, end - at));
    at = end + 1;
    if (line.starts_with("//")) continue;
    if (line.starts_with("::") || line.starts_with("$CATEGORY:")) return LmsFormat::kGift;
    for (std::size_t open = line.find('{'); open != std::string_view::npos;
         open = line.find('{', open + 1)) {
      // A brace after a backslash is text in GIFT and opens no block.
      if (open > 0 && line[open - 1] == '\\') continue;
      // The offset is counted in the whole head, not in the line, so that a block closed some
      // lines further down is still found.
      if (giftAnswers(head, static_cast<std::size_t>(line.data() - head.data()) + open)) {
        return LmsFormat::kGift;
      }
    }
    // Only remembered, as a later line may still show GIFT, which wins over ANSWER: lines.
    aiken = aiken || line.starts_with("ANSWER:");
  }
  if (aiken) return LmsFormat::kAiken;
  return std::nullopt;
}

}  // namespace trenazher::bank
