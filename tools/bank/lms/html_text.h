#pragma once
// The plain text that a reader of an HTML fragment sees, as the learning platforms keep their
// texts: tags dropped (a line break or the edge of a block becomes a blank), the contents of
// script and style dropped, character references decoded, blanks collapsed.

#include <string>
#include <string_view>

namespace trenazher::bank {

struct HtmlText {
  std::string text;        // UTF-8
  std::size_t images = 0;  // <img> tags dropped
};

HtmlText htmlToText(std::string_view html);

// &amp;, &lt;, &nbsp;, &laquo;, &mdash;, &#1078;, &#x436;... as their characters; a reference
// not known stays as it is written.
std::string decodeHtmlReferences(std::string_view text);

}  // namespace trenazher::bank
