/*
 * Strips blanks by moving two indexes inward over a view of the text, then copies what lies
 * between.
 */
#include "graphics/trim.h"

#include <string_view>

namespace trenazher::graphics {

Value ALLTRIM(const Arguments& arguments) {
  if (!arguments.countIs(1) || !arguments.isText(0) || arguments.text(0).empty()) {
    return std::string();
  }
  const std::string_view text = arguments.text(0);
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  // Stops at `first`, so a text of blanks alone gives an empty copy.
  std::size_t end = text.size();
  while (end > first && text[end - 1] == ' ') --end;
  return std::string(text.substr(first, end - first));
}

}  // namespace trenazher::graphics
