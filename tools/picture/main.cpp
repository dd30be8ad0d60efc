// trenazher-picture: shows, makes and checks the trainer's picture files, for people who make
// pictures for a question bank.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/excerpt.h"
#include "base/messages.h"
#include "cli/command_line.h"
#include "platform/file/output_file.h"
#include "platform/guarded_main.h"
#include "platform/png/png_file.h"
#include "platform/presentation.h"
#include "tools/picture/colours.h"
#include "tools/picture/decode.h"
#include "tools/picture/drawing_reader.h"
#include "tools/picture/encode_drawing.h"
#include "tools/picture/encoder.h"
#include "tools/picture/examine.h"
#include "tools/picture/file_kinds.h"
#include "tools/picture/pixel_shape.h"

namespace {

using namespace trenazher;
using namespace trenazher::picture_tool;

// The exit statuses, as the manual page gives them.
enum ExitStatus : int {
  // The functions below return these numbers up through run to main, so a helper that reports a
  // problem also supplies the status its caller returns.
  kExitDone = 0,
  kExitFailed = 1,      // the file is damaged or the command failed
  kExitWrongUsage = 2,  // the command line is refused
};

constexpr const char* kTool = "trenazher-picture: ";

// For a refusal that run finds after the parser has accepted the command line. Like failed, it
// returns the status, so a caller can report and leave in one return statement.
int usage(const std::string& message) {
  std::cerr << kTool << base::shownMessage(tr("{1} (see --help)", message)) << '\n';
  return kExitWrongUsage;
}
int failed(const Error& error) {
  std::cerr << kTool << base::shownMessage(error.message()) << '\n';
  return kExitFailed;
}
// Builds the Error from its two parts and hands it to the overload above, so both kinds of failure
// are printed the same way.
int failed(const std::string& file, const std::string& reason) {
  return failed(failure(file, reason));
}
// Goes to the error stream like a failure but returns nothing: a warning alone leaves the exit
// status at 0.
void warn(const std::string& file, const std::string& message) {
  std::cerr << kTool << base::shownMessage(tr("{1}: warning: {2}", file, message)) << '\n';
}

// Writing over a file that is read would lose it: the output must be another file (another
// device and inode, whatever the names).
std::optional<int> refuseOverwritingInput(const std::string& output,
                                          std::initializer_list<std::string> inputs) {
  for (const std::string& input : inputs) {
    // With an error code the comparison does not throw. An output that does not exist yet gives
    // false, so it counts as a different file, and the error itself is not looked at.
    std::error_code error;
    // An input may be empty: decode passes the palette name even when --palette was not given.
    if (!input.empty() && std::filesystem::equivalent(input, output, error)) {
      return failed(output, tr("is the same file as {1}; give another output file", input));
    }
  }
  return std::nullopt;
}

// The whole text must be one decimal number that fits an int. A minus sign is taken, but a plus
// sign or a leading blank is not.
std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The second test refuses trailing characters: for "32x" from_chars succeeds with 32 but stops
  // at the x.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One object serves all three subcommands. The option parser writes into its fields through
// references, so it must outlive the parsing.
struct Options {
  std::string input;
  std::string output;
  // Empty when --mode is not given: decode passes that on, while encode takes 4 instead.
  std::optional<int> modeIndex;
  std::string palette;
  // encode reads this without testing it, relying on --kind being a required option there.
  std::optional<std::string> kind;
  std::optional<std::pair<int, int>> at;
  std::string atText;         // as given, read into `at` after parsing
  bool monitorShape = false;  // --aspect 4:3
  bool force = false;         // encode: replace OUT
  bool fit = false;           // encode --kind question: shrink to the space beside the variants
};

// X,Y as --at takes it: two whole numbers from -32768 to 32767.
std::optional<std::pair<int, int>> parsePosition(std::string_view text) {
  // The split is at the first comma, so in "1,2,3" the second part is "2,3", which parseInt
  // refuses.
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseInt(text.substr(0, comma));
  const auto y = parseInt(text.substr(comma + 1));
  // Both limits are allowed values. The tests for a missing number come first because the
  // comparisons after them dereference x and y.
  if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) return std::nullopt;
  return std::pair(*x, *y);
}

// Kept untranslated here; addMode passes it through tr when the option is added.
constexpr const char* kModeHelp = trNoop(
    "mode index: 0 320x200 4 colours, 1 640x200 2 colours, 2 320x200, 3 640x200, 4 640x350 "
    "(16 colours)");

// The one shape --aspect takes: the monitor's.
void addAspect(CLI::App& command, Options& options, const std::string& what) {
  // The callback ignores the text it gets, because the check below lets only 4:3 through; being
  // called at all is what sets monitorShape.
  command
      .add_option_function<std::string>(
          "--aspect", [&options](const std::string&) { options.monitorShape = true; },
          what + " " +
              tr("The pixels of 640 x 350 are 480/350 times as tall as wide on a 4:3 monitor, "
                 "those of 640 x 200 480/200 times, of 320 x 200 240/200 times; those of 640 x "
                 "480 (VGA) are square, so there the option changes nothing."))
      ->type_name("4:3")
      ->check(CLI::Validator(
          [](const std::string& shape) {
            // A CLI11 validator returns an empty string to accept the value and the error message
            // to refuse it.
            return shape == "4:3" ? std::string()
                                  : tr("the monitor's shape is 4:3, not {1}", shape);
          },
          ""));
}

// Shared by decode and encode, which differ only in what happens without the option; `otherwise`
// is the help text for that.
void addMode(CLI::App& command, Options& options, const std::string& otherwise) {
  command.add_option("--mode", options.modeIndex, tr(kModeHelp) + "; " + otherwise)
      ->type_name("N")
      ->check(CLI::Range(0, 4));
}

// The returned subcommand belongs to `app`; run keeps the pointer to ask, after parsing, whether
// this command was given.
CLI::App* addDecode(CLI::App& app, Options& options) {
  CLI::App* decode = app.add_subcommand(
      "decode",
      tr("shows a picture file as the trainer would: a screen picture over the whole screen, a "
         "question picture (made by encode --kind question) at X,Y over a black screen (default "
         "320,70, where the trainer puts it)"));
  decode->add_option("FILE", options.input, tr("the picture file"))->required();
  addMode(*decode, options, tr("the file's own by default"));
  decode
      ->add_option("--palette", options.palette,
                   tr("the palette file loaded with the screen picture (modes 2 to 4)"))
      ->type_name("PALFILE");
  // Stored as plain text: run turns it into numbers after parsing, so a bad position is reported
  // through usage.
  decode->add_option("--at", options.atText, tr("where a question picture goes"))->type_name("X,Y");
  addAspect(*decode, options,
            tr("writes the screen as a 4:3 monitor shows it, in square pixels (640 x 480; 640 x "
               "350 without)."));
  decode->add_option("-o,--output", options.output, tr("the PNG to write"))
      ->type_name("OUT.png")
      ->required();
  return decode;
}

CLI::App* addEncode(CLI::App& app, Options& options) {
  CLI::App* encode = app.add_subcommand(
      "encode",
      tr("makes a picture file from a drawing (PNG, JPEG, BMP or GIF, told by its content), each "
         "colour mapped to the nearest one the mode shows; a screen picture must be the mode's "
         "full size, a question picture's width a multiple of the mode's pixels per byte (else it "
         "is padded)"));
  encode->add_option("FILE", options.input, tr("the drawing: PNG, JPEG, BMP or GIF"))->required();
  encode->add_option("-o,--output", options.output, tr("the picture file to write"))
      ->type_name("OUT")
      ->required();
  encode->add_option("--kind", options.kind, tr("screen or question"))
      ->check(CLI::IsMember({"screen", "question"}))
      ->required();
  encode->add_flag("--force", options.force, tr("replace OUT if it exists"));
  encode->add_flag("--fit", options.fit,
                   tr("--kind question: shrink a picture larger than the 320 x 168 pixels beside "
                      "the variants (mode index 4) to the largest size that fits, keeping its "
                      "shape"));
  addMode(*encode, options, "4 by default");
  addAspect(*encode, options,
            tr("takes a drawing in square pixels and makes it the mode's pixel shape, lower by a "
               "filter: a screen picture drawn at 640 x 480 (320 x 240 in the 320-wide modes), a "
               "question picture of any size in proportion."));
  return encode;
}

CLI::App* addInfo(CLI::App& app, Options& options) {
  CLI::App* info = app.add_subcommand(
      "info", tr("tells the kind, mode and size of a picture file and any damage found"));
  info->add_option("FILE", options.input, tr("the picture file"))->required();
  return info;
}

int decode(const Options& options) {
  // Comes before anything is read or written, and covers the palette as well as the picture.
  if (auto refused = refuseOverwritingInput(options.output, {options.input, options.palette})) {
    return *refused;
  }
  DecodeOptions decodeOptions;
  decodeOptions.modeIndex = options.modeIndex;
  decodeOptions.paletteFile = options.palette;
  // Without --at, x and y keep the defaults of DecodeOptions.
  if (options.at) std::tie(decodeOptions.x, decodeOptions.y) = *options.at;
  const DecodeOutcome outcome = decodePicture(options.input, decodeOptions);
  for (const auto& warning : outcome.warnings) warn(options.input, warning);
  // The position is only warned about here; the picture is still written and the status is
  // unaffected.
  if (options.at && outcome.kind == FileKind::kScreen) {
    warn(options.input, tr("--at is for question pictures; a screen picture fills the screen"));
  }
  // The frame and the status are separate: a damaged file may still give a frame, which is written
  // before the failure is reported below.
  if (outcome.frame) {
    const platform::Frame shown =
        options.monitorShape ? platform::aspectCorrected(*outcome.frame) : *outcome.frame;
    if (const auto written = platform::writePng(options.output, shown); !written) {
      return failed(written.error());
    }
  }
  if (!outcome.status) {
    Error error = outcome.status.error();
    // Tells the user that the output file exists in spite of the failure.
    if (outcome.frame) error.reason = tr("{1} (wrote what was drawn)", error.reason);
    return failed(error);
  }
  return kExitDone;
}

int encode(const Options& options) {
  if (auto refused = refuseOverwritingInput(options.output, {options.input})) return *refused;
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // existing. A status that cannot be determined is refused too, since only not_found passes.
  if (!options.force && std::filesystem::symlink_status(options.output, ignored).type() !=
                            std::filesystem::file_type::not_found) {
    return failed(options.output, tr("already exists; give --force to replace it"));
  }
  EncodeChoice choice;
  choice.modeIndex = options.modeIndex.value_or(4);
  // The option's check leaves only two words, so whatever is not "screen" is "question".
  choice.kind = *options.kind == "screen" ? PictureKind::kScreen : PictureKind::kQuestion;
  choice.monitorShape = options.monitorShape;
  choice.fit = options.fit;
  // Refused from the drawing's header, before its pixels are decoded.
  const auto drawing = readDrawing(options.input, encodeSizeCheck(choice));
  if (!drawing) return failed(drawing.error());
  const EncodedPicture encoded = encodeDrawing(*drawing, choice);
  // Printed before the write, so they appear even when writing fails.
  for (const std::string& warning : encoded.warnings) warn(options.input, warning);
  // Whole or not at all: a full disk leaves the old picture as it was.
  if (Status written = platform::writeWholeFile(options.output, encoded.file, true); !written) {
    return failed(written.error());
  }
  return kExitDone;
}

int info(const Options& options) {
  // Only what the loader reads is read: the header, and the file as far as the loader goes.
  const auto examined = examinePictureFile(options.input);
  if (!examined) return failed(examined.error());
  // Must precede any use of the report, which is filled in only for a question or screen picture.
  if (auto problem = wrongKind(examined->contentKind, Wanted::kPicture, options.input)) {
    return failed(options.input, tr("this is {1}", *problem));
  }
  const PictureReport& report = examined->report;
  const std::uint64_t size = examined->size;
  std::cout << options.input << ": "
            << (report.kind == FileKind::kQuestion ? tr("question picture") : tr("screen picture"));
  // The mode and the size are left out when the report does not know them: -1 and 0 are its
  // starting values.
  if (report.modeIndex >= 0) std::cout << ", " << tr("mode index {1}", report.modeIndex);
  if (report.width > 0) std::cout << ", " << report.width << "x" << report.height;
  std::cout << ", " << trn("{1} byte", "{1} bytes", size, size) << '\n';
  for (const auto& fact : report.facts) std::cout << "  " << fact << '\n';
  for (const auto& note : report.notes) std::cout << "  " << tr("note: {1}", note) << '\n';
  for (const auto& damage : report.damage) std::cout << "  " << tr("damage: {1}", damage) << '\n';
  // Only damage makes the command fail; notes do not.
  if (report.damage.empty()) return kExitDone;
  // Flushed so that the report comes before the error line when both streams go to the same place.
  std::cout.flush();
  // The error line repeats just the first damage; the full list is in the report above.
  return failed(options.input, report.damage.front());
}

int run(int argc, char** argv) {
  CLI::App app(tr("Shows, makes and checks the trainer's picture files."), "trenazher-picture");
  tools::addHelpAndVersion(app);
  // Exactly one subcommand must be given, which lets the last line of this function assume info
  // once decode and encode are ruled out.
  app.require_subcommand(1);
  Options options;
  const CLI::App* decodeCommand = addDecode(app, options);
  const CLI::App* encodeCommand = addEncode(app, options);
  addInfo(app, options);
  app.footer(
      tr("Exit status: 0 done, 1 the file is damaged or the command failed, 2 wrong usage."));
  // A status here means that the run ends now, before any command starts.
  if (auto status = tools::parseOrExit(app, argc, argv, kExitWrongUsage)) return *status;
  // An empty text counts as --at not given.
  if (!options.atText.empty()) {
    options.at = parsePosition(options.atText);
    if (!options.at) return usage(tr("--at needs X,Y, two whole numbers from -32768 to 32767"));
  }
  if (decodeCommand->parsed()) return decode(options);
  if (encodeCommand->parsed()) return encode(options);
  return info(options);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::guardedMain("trenazher-picture", kExitFailed, [&] { return run(argc, argv); });
}
