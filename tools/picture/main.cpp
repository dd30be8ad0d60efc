// trenazher-picture: shows, makes and checks the trainer's picture files, for people who make
// pictures for a question bank.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/png/png_file.h"
#include "tools/picture/colours.h"
#include "tools/picture/decode.h"
#include "tools/picture/encoder.h"
#include "tools/picture/examine.h"

namespace {

using namespace trenazher;
using namespace trenazher::picture_tool;

constexpr const char* kUsage =
    "Usage: trenazher-picture decode FILE [--mode N] [--palette PALFILE] [--at X,Y] -o OUT.png\n"
    "       trenazher-picture encode IN.png -o OUT --kind screen|question [--mode N]\n"
    "       trenazher-picture info FILE\n"
    "\n"
    "  decode   shows a picture file as the trainer would: a screen picture over the whole\n"
    "           screen, a question picture (a file that starts with \"CGr\") at X,Y over a\n"
    "           black screen (default 320,70, where the trainer puts it)\n"
    "  encode   makes a picture file from a PNG, each colour mapped to the nearest one the\n"
    "           mode shows; a screen picture must be the mode's full size, a question\n"
    "           picture's width a multiple of the mode's pixels per byte (else it is padded)\n"
    "  info     tells the kind, mode and size of a picture file and any damage found\n"
    "\n"
    "  --mode N         mode index: 0 320x200 4 colours, 1 640x200 2 colours, 2 320x200,\n"
    "                   3 640x200, 4 640x350 (16 colours); decode: the file's own by default,\n"
    "                   encode: 4 by default\n"
    "  --palette FILE   decode: the palette file loaded with the screen picture (modes 2 to 4)\n"
    "  --at X,Y         decode: where a question picture goes\n"
    "  -o FILE          the file to write\n"
    "  --help           shows this text\n"
    "\n"
    "Exit status: 0 done, 1 the file is damaged or the command failed, 2 wrong usage.\n";

constexpr const char* kTool = "trenazher-picture: ";

int usage(const std::string& message) {
  std::cerr << kTool << message << " (see --help)\n";
  return 2;
}
int failed(const std::string& file, const std::string& reason) {
  std::cerr << kTool << file << ": " << reason << '\n';
  return 1;
}
void warn(const std::string& file, const std::string& message) {
  std::cerr << kTool << file << ": warning: " << message << '\n';
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Options {
  std::string command;
  std::string input;
  std::string output;
  std::optional<int> modeIndex;
  std::string palette;
  std::optional<std::string> kind;
  std::optional<std::pair<int, int>> at;
};

// An error message for wrong usage, or nothing.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--mode") {
      const auto text = value();
      const auto n = text ? parseInt(*text) : std::nullopt;
      if (!n || *n < 0 || *n > 4) return "--mode needs a mode index 0 to 4";
      options.modeIndex = *n;
    } else if (arg == "--palette") {
      const auto text = value();
      if (!text) return "--palette needs a file name";
      options.palette = *text;
    } else if (arg == "--at") {
      const auto text = value();
      const auto comma = text ? text->find(',') : std::string::npos;
      if (comma == std::string::npos) return "--at needs X,Y";
      const auto x = parseInt(std::string_view(*text).substr(0, comma));
      const auto y = parseInt(std::string_view(*text).substr(comma + 1));
      if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) {
        return "--at needs X,Y, two whole numbers from -32768 to 32767";
      }
      options.at = {*x, *y};
    } else if (arg == "--kind") {
      const auto text = value();
      if (!text || (*text != "screen" && *text != "question")) {
        return "--kind needs screen or question";
      }
      options.kind = *text;
    } else if (arg == "-o" || arg == "--output") {
      const auto text = value();
      if (!text) return arg + " needs a file name";
      options.output = *text;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return "no command given";
  options.command = positional[0];
  if (options.command != "decode" && options.command != "encode" && options.command != "info") {
    return "unknown command " + options.command;
  }
  if (positional.size() != 2) return options.command + " needs one file";
  options.input = positional[1];
  const bool info = options.command == "info";
  const bool encode = options.command == "encode";
  if (!info && options.output.empty()) return options.command + " needs -o FILE";
  if (info && (!options.output.empty() || options.modeIndex)) return "info takes only a file";
  if (encode && !options.kind) return "encode needs --kind screen or --kind question";
  if (!encode && options.kind) return "--kind is for encode";
  if (encode && (options.at || !options.palette.empty()))
    return "--at and --palette are for decode";
  if (!encode && !info) return std::nullopt;
  if (info && (options.at || !options.palette.empty())) return "info takes only a file";
  return std::nullopt;
}

int decode(const Options& options) {
  DecodeOptions decodeOptions;
  decodeOptions.modeIndex = options.modeIndex;
  decodeOptions.paletteFile = options.palette;
  if (options.at) std::tie(decodeOptions.x, decodeOptions.y) = *options.at;
  const DecodeOutcome outcome = decodePicture(options.input, decodeOptions);
  for (const auto& warning : outcome.warnings) warn(options.input, warning);
  if (options.at && outcome.kind == FileKind::kScreen) {
    warn(options.input, "--at is for question pictures; a screen picture fills the screen");
  }
  if (outcome.frame) {
    if (auto error = platform::writePng(options.output, *outcome.frame)) {
      std::cerr << kTool << *error << '\n';
      return 1;
    }
  }
  if (!outcome.error.empty()) {
    return failed(options.input, outcome.error + (outcome.frame ? " (wrote what was drawn)" : ""));
  }
  return 0;
}

int encode(const Options& options) {
  const int modeIndex = options.modeIndex.value_or(4);
  const PictureMode& mode = kPictureModes[static_cast<std::size_t>(modeIndex)];
  const PictureKind kind =
      *options.kind == "screen" ? PictureKind::kScreen : PictureKind::kQuestion;
  const auto png = platform::readPng(options.input);
  if (!png.image) {
    std::cerr << kTool << png.error << '\n';
    return 1;
  }
  const auto& image = *png.image;
  const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
  if (kind == PictureKind::kScreen && (image.width != mode.width || image.height != mode.height)) {
    return failed(options.input,
                  "is " + size + "; a screen picture in mode index " + std::to_string(modeIndex) +
                      " must be " + std::to_string(mode.width) + "x" + std::to_string(mode.height));
  }

  MappedImage mapped = mapToMode(image, modeIndex, kind);
  if (mapped.distinctColours > mode.colours) {
    warn(options.input, std::to_string(mapped.distinctColours) + " colours quantised to the " +
                            std::to_string(mode.colours) + " of mode index " +
                            std::to_string(modeIndex));
  } else if (mapped.inexactColours > 0) {
    warn(options.input, std::to_string(mapped.inexactColours) +
                            " colours are not the mode's own; each became the nearest");
  }

  std::vector<std::uint8_t> file;
  if (kind == PictureKind::kScreen) {
    file = encodeScreenPicture(mapped.image, modeIndex, mapped.colours);
  } else {
    const int perByte = mode.pixelsPerByte;
    int width = (image.width + perByte - 1) / perByte * perByte;
    int height = modeIndex <= 1 ? (image.height + 1) / 2 * 2 : image.height;
    if (auto problem = questionSizeProblem(width, height, modeIndex)) {
      return failed(options.input, "is " + size + ": " + *problem);
    }
    if (width != image.width || height != image.height) {
      warn(options.input, "padded from " + size + " to " + std::to_string(width) + "x" +
                              std::to_string(height) + " with colour 0 at the right and bottom");
      IndexedImage padded(width, height);
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) padded.at(x, y) = mapped.image.at(x, y);
      }
      mapped.image = std::move(padded);
    }
    file = encodeQuestionPicture(mapped.image, modeIndex);
  }
  std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) return failed(options.output, "cannot be written");
  return 0;
}

int info(const Options& options) {
  const auto read = readPictureFile(options.input);
  if (!read) return failed(options.input, read.error().reason);
  const std::vector<std::uint8_t>& bytes = *read;
  const PictureReport report = examinePicture(bytes);
  std::cout << options.input << ": "
            << (report.kind == FileKind::kQuestion ? "question picture" : "screen picture");
  if (report.modeIndex >= 0) std::cout << ", mode index " << report.modeIndex;
  if (report.width > 0) std::cout << ", " << report.width << "x" << report.height;
  std::cout << ", " << bytes.size() << " bytes\n";
  for (const auto& fact : report.facts) std::cout << "  " << fact << '\n';
  for (const auto& note : report.notes) std::cout << "  note: " << note << '\n';
  for (const auto& damage : report.damage) std::cout << "  damage: " << damage << '\n';
  if (report.damage.empty()) return 0;
  std::cout.flush();
  return failed(options.input, report.damage.front());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options options;
  if (auto problem = parseOptions(argc, argv, options)) return usage(*problem);
  if (options.command == "decode") return decode(options);
  if (options.command == "encode") return encode(options);
  return info(options);
}
