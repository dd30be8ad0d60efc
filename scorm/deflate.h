#pragma once
// Deflate (RFC 1951) in one block of the fixed Huffman codes, over greedy LZ77 matches in a
// 32 KiB window: most of what zlib gains on the web page's program, in a few dozen lines.

#include <string>
#include <string_view>

namespace trenazher::scorm {

std::string deflate(std::string_view bytes);

}  // namespace trenazher::scorm
