/*
 * Cleans runs of blanks and fills words into lines of given widths. Widths are compared with byte
 * counts, so one byte has to be one character, as in CP866.
 */
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

bool isBlankCharacter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// A blank is only remembered, and written when the next word begins, so none is left at the end.
std::string collapseBlanks(std::string_view text) {
  std::string out;
  bool pendingSpace = false;
  for (char c : text) {
    if (isBlankCharacter(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

// The filling is greedy and `line` never goes back, so a gap left in an earlier line stays. Width
// 80 with the lead "1. " takes a first word of up to 77 characters; one of 78 gives nothing.
std::optional<std::vector<std::string>> wrapWords(std::string_view text,
                                                  std::span<const LineShape> lines) {
  std::vector<std::string> out(lines.size());
  std::size_t line = 0;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && isBlankCharacter(text[at])) ++at;
    if (at == text.size()) return out;
    std::size_t end = at;
    while (end < text.size() && !isBlankCharacter(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    at = end;
    while (line < lines.size()) {
      std::string& current = out[line];
      const std::size_t needed = current.empty() ? lines[line].lead.size() + word.size()
                                                 : current.size() + 1 + word.size();
      if (needed <= lines[line].width) {
        current += current.empty() ? std::string(lines[line].lead) : std::string(" ");
        current += word;
        break;
      }
      if (current.empty()) return std::nullopt;  // the word alone is too long for the line
      ++line;
    }
    if (line == lines.size()) return std::nullopt;
  }
}

}  // namespace trenazher::bank
