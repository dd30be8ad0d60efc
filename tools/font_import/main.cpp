// trenazher-font-import: writes the CP866 glyphs of PSF console fonts as the C++ source of the
// program's font data.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/input_file.h"

#include "tools/font_import/cp866_font.h"
#include "tools/font_import/font_source.h"
#include "tools/font_import/psf.h"

namespace {

using namespace trenazher::font_import;

constexpr std::string_view kProgram = "trenazher-font-import";
// A console font is a few kilobytes; a larger file is refused unread.
constexpr std::uint64_t kFontLimitBytes = 4 * 1024 * 1024;

constexpr std::string_view kUsage =
    "usage: trenazher-font-import [--comment TEXT]... [--output FILE] FONT.psf...\n"
    "\n"
    "Reads uncompressed PSF1 or PSF2 fonts, 8 pixels wide, with a Unicode table, and writes\n"
    "the glyphs of all 256 CP866 codes of each as a C++ array kFont8x<height>.\n"
    "\n"
    "  --comment TEXT  a comment line at the top of the source (may be repeated)\n"
    "  --output FILE   write the source to FILE instead of standard output\n"
    "  --help          show this text\n";

int fail(std::string_view file, std::string_view reason) {
  std::cerr << kProgram << ": " << file << ": " << reason << "\n";
  return 1;
}

int usageError(std::string_view reason) {
  std::cerr << kProgram << ": " << reason << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> comments;
  std::string outputPath;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--comment" || arg == "--output") {
      if (i + 1 == argc) return usageError(std::string(arg) + " needs a value");
      std::string value = argv[++i];
      if (arg == "--comment") {
        comments.push_back(std::move(value));
      } else {
        outputPath = std::move(value);
      }
    } else if (arg.starts_with("-") && arg != "-") {
      return usageError("unknown option " + std::string(arg));
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (inputs.empty()) return usageError("no font given");

  std::vector<Cp866Font> fonts;
  std::set<int> heights;
  for (const auto& path : inputs) {
    const auto read = trenazher::platform::readWholeFile(path, kFontLimitBytes);
    if (!read) return fail(path, read.error().reason);
    const std::vector<std::uint8_t> bytes(read->begin(), read->end());
    auto psf = parsePsf(bytes);
    if (!psf.font) return fail(path, psf.error);
    auto font = cp866FontFrom(*psf.font);
    if (!font.font) return fail(path, font.error);
    if (!heights.insert(font.font->height).second) {
      return fail(path, "a second font of height " + std::to_string(font.font->height));
    }
    fonts.push_back(std::move(*font.font));
  }

  std::ostringstream source;
  writeFontSource(source, fonts, comments);
  if (outputPath.empty()) {
    std::cout << source.str();
    return std::cout.flush() ? 0 : fail("standard output", "write error");
  }
  std::ofstream out(outputPath, std::ios::binary);
  if (!out) return fail(outputPath, std::strerror(errno));
  out << source.str();
  out.close();
  return out ? 0 : fail(outputPath, "write error");
}
