// trenazher-font-import: writes the CP866 glyphs of PSF console fonts as the C++ source of the
// program's font data.

#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/excerpt.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "platform/guarded_main.h"

#include "cli/command_line.h"
#include "tools/font_import/cp866_font.h"
#include "tools/font_import/font_source.h"
#include "tools/font_import/psf.h"

namespace {

using namespace trenazher::font_import;

constexpr std::string_view kProgram = "trenazher-font-import";
// A console font is a few kilobytes; a larger file is refused unread.
constexpr std::uint64_t kFontLimitBytes = 4 * 1024 * 1024;

// The exit statuses.
enum ExitStatus : int {
  kExitDone = 0,
  kExitFailed = 1,      // a font is refused, or the source cannot be written
  kExitWrongUsage = 2,  // the command line is refused
};

int fail(std::string_view file, std::string_view reason) {
  std::cerr << kProgram << ": "
            << trenazher::base::shownMessage(std::string(file) + ": " + std::string(reason))
            << "\n";
  return kExitFailed;
}

int run(int argc, char** argv) {
  CLI::App app(
      "Reads uncompressed PSF1 or PSF2 fonts, 8 pixels wide, with a Unicode table, and writes\n"
      "the glyphs of all 256 CP866 codes of each as a C++ array kFont8x<height>.",
      std::string(kProgram));
  trenazher::tools::addHelpAndVersion(app);
  std::vector<std::string> comments;
  std::string outputPath;
  std::vector<std::string> inputs;
  app.add_option("--comment", comments, "a comment line at the top of the source (may be repeated)")
      ->type_name("TEXT")
      ->allow_extra_args(false);  // one text each time, so a font after it stays a font
  app.add_option("--output", outputPath, "write the source to FILE instead of standard output")
      ->type_name("FILE");
  app.add_option("FONT.psf", inputs, "the fonts")->required();
  if (auto status = trenazher::tools::parseOrExit(app, argc, argv, kExitWrongUsage)) {
    return *status;
  }

  std::vector<Cp866Font> fonts;
  std::set<int> heights;
  for (const auto& path : inputs) {
    const auto read = trenazher::platform::readWholeFile(path, kFontLimitBytes);
    if (!read) return fail(path, read.error().reason);
    const std::vector<std::uint8_t> bytes(read->begin(), read->end());
    auto psf = parsePsf(bytes);
    if (!psf) return fail(path, psf.error().reason);
    auto font = cp866FontFrom(*psf);
    if (!font) return fail(path, font.error().reason);
    if (!heights.insert(font->height).second) {
      return fail(path, "a second font of height " + std::to_string(font->height));
    }
    fonts.push_back(std::move(*font));
  }

  std::ostringstream source;
  writeFontSource(source, fonts, comments);
  if (outputPath.empty()) {
    std::cout << source.str();
    return kExitDone;  // written out and checked as the program ends
  }
  if (trenazher::Status written =
          trenazher::platform::writeWholeFile(outputPath, source.str(), true);
      !written) {
    return fail(outputPath, written.error().reason);
  }
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  return trenazher::platform::guardedMain(kProgram, kExitFailed, [&] { return run(argc, argv); });
}
