#pragma once
// Filling a text into the fixed lines of a screen, breaking only between words.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trenazher::bank {

// The first question line's width: a shorter first line is shown centred, so a question wrapped
// into two lines fills the first to 78 characters.
inline constexpr std::size_t kFirstQuestionLineWidth = 78;

// One line of the screen: how many characters it holds, and what it starts with when it holds
// any words (a variant's "1. ", the indent under it).
struct LineShape {
  std::size_t width = 80;
  std::string_view lead;
};

// The words of `text` (split at spaces) filled line by line, each line as full as it can be.
// Lines left over are empty. Nothing when the words need more lines than there are, or a word
// is longer than the line it would start.
std::optional<std::vector<std::string>> wrapWords(std::string_view text,
                                                  std::span<const LineShape> lines);

// The text with every run of blanks (spaces, tabs, line breaks) made one space, and none at
// either end.
std::string collapseBlanks(std::string_view text);

}  // namespace trenazher::bank
