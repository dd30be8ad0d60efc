/*
 * Turns the trainer's arguments into a CommandLine, or into an exit status when the run ends at
 * the command line. The add... helpers bind each CLI11 option to a field of one CommandLine, so
 * parsing fills it in directly, and small validators refuse bad values with a translated message.
 * What the options' own rules leave open, such as a second folder or a headless run with no
 * script, is tested after the parse. The two checks at the end look at the bank itself and take
 * the parsed folder and question number, so they come after a successful parse.
 */
#include "app/front/trainer_command_line.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/exit_status.h"
#include "app/program.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "cli/command_line.h"
#include "graphics/raster/adapter_presets.h"

namespace trenazher::app {
namespace {

// Only marked for translation here: parseCommandLine puts this text and the next through tr when
// it builds the parser.
constexpr const char* kAbout = trNoop(
    "The question trainer. It asks the questions of the bank in BANK_FOLDER, or in the current\n"
    "folder when none is given (QWEST.DBF, tren.pic and the question pictures).");

constexpr const char* kInWindow = trNoop(
    "In the window: Alt+Enter switches full screen on and off; Print Screen saves the screen\n"
    "in the current folder as trenazher-YYYYMMDD-HHMMSS.png (and -4x3.png in the monitor's\n"
    "shape), or in the pictures folder when the current one cannot be written, and the\n"
    "window's title says where; closing the window ends the trainer. Headless runs: see\n"
    "trenazher(1).");

// Follows CLI11's rule for validators, as do the three functions below: an empty string accepts
// the value, any other string is the reason for refusing it.
std::string knownPreset(const std::string& name) {
  if (graphics::raster::findAdapterPreset(name)) return {};
  return tr("unknown adapter preset '{1}'", base::excerpt(name));
}

// The journal is UTF-8 text: a name that is not would make it unreadable as such.
std::string utf8Name(const std::string& name) {
  // Steps by whole characters, so `at` is a byte offset. After two Cyrillic letters of two bytes
  // each, a stray byte is found at offset 4 and reported as byte 5. An empty name passes.
  for (std::size_t at = 0; at < name.size();) {
    const auto character = base::decodeUtf8(name, at);
    if (!character) return tr("the name is not UTF-8 text (byte {1})", at + 1);
    at += character->length;
  }
  return {};
}

// Decimal digits only: CLI11 by itself would take 0x1a as 26 and read 1e1 as a number.
std::string decimalNumber(const std::string& value) {
  // The test for empty is needed because find_first_not_of finds nothing wrong in an empty string.
  // A sign is refused too: -5 is not a number here.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  return digits ? std::string() : tr("'{1}' is not a number", base::excerpt(value));
}

// An empty journal name means no journal in LessonCommand, so accepting one would drop the results
// without a word.
std::string notEmpty(const std::string& value) {
  return value.empty() ? tr("give a file name") : std::string();
}

void addWindowOptions(CLI::App& app, CommandLine& line) {
  // The range starts at 1 because 0 in the field stands for no size given.
  app.add_option("--scale", line.scale,
                 tr("the window's starting size, N x 640 x 480 (default: the largest 4:3 size "
                    "that fits the desktop, a whole N when N = 2 or more fits)"))
      ->type_name("N")
      ->check(CLI::Range(1, 16));
  // A callback, because the option turns a field that starts true to false, where a plain flag
  // would set it true.
  app.add_flag_callback(
      "--no-aspect", [&line] { line.monitorShape = false; },
      tr("square pixels: the emulated 640 x 350 pixels as they are, not stretched to the 4:3 "
         "shape of a monitor"));
  app.add_flag("--report-first-frame", line.reportFirstFrame,
               tr("writes on stderr the time (seconds since 1970) at which the first screen "
                  "that waits for a key is shown"));
}

void addHeadlessOptions(CLI::App& app, CommandLine& line) {
  CLI::Option* headless = app.add_flag(
      "--headless", line.headless,
      tr("runs without a window, driven by a key script, on a virtual clock (see trenazher(1))"));
  // A reference into the result, not a copy: the options below write through it.
  HeadlessOptions& run = line.headlessRun;
  app.add_option("--script", run.script, tr("the key script of a headless run"))
      ->type_name("FILE")
      ->needs(headless);
  app.add_option(
         "--shots", run.shots,
         tr("where `shot NAME` lines write NAME.png and NAME.mem (a script with a shot needs it)"))
      ->type_name("DIR")
      ->needs(headless);
  app.add_option("--trace", run.trace, tr("writes every call of the graphics module there"))
      ->type_name("FILE")
      ->needs(headless);
  // Kept as text here and parsed when the headless run starts, as is the date below; an empty
  // string there means the default.
  app.add_option("--start-time", run.startTime, tr("the time of day the virtual clock starts at"))
      ->type_name("HH:MM:SS")
      ->needs(headless);
  app.add_option("--start-date", run.startDate,
                 tr("the date the virtual clock starts on, for the journal (default 2000-01-01)"))
      ->type_name("YYYY-MM-DD")
      ->needs(headless);
}

// Each off unless given: without them the trainer runs as it always has.
void addLessonOptions(CLI::App& app, LessonCommand& lesson) {
  const std::string group = tr("Options for lessons");
  app.add_option("--journal", lesson.journal,
                 tr("after each session, appends a row with its results to this CSV file (made "
                    "with a header row when it is new; several trainers may share one)"))
      ->type_name("FILE")
      ->check(CLI::Validator(notEmpty, ""))
      ->group(group);
  app.add_option("--student", lesson.options.student,
                 tr("the student's name in the journal's rows"))
      ->type_name("NAME")
      ->check(CLI::Validator(utf8Name, ""))
      ->group(group);
  app.add_flag("--patient", lesson.options.patient,
               tr("nothing goes on by itself: the menu, the verdict, the answer text, the "
                  "continue prompt and the report wait for a key"))
      ->group(group);
  app.add_flag("--once", lesson.options.once,
               tr("a test asks each question of the bank once, from the first record, at most 40"))
      ->group(group);
  // Digits are checked first, then the range. 0 is refused because it means no question was given,
  // and 4294967296 because it does not fit the 32-bit field.
  app.add_option("--question", lesson.options.question,
                 tr("begins with a training session at record N of the bank (counted from 1), "
                    "instead of the menu; the menu comes when it ends"))
      ->type_name("N")
      ->check(CLI::Validator(decimalNumber, ""))
      ->check(
          CLI::Range(std::uint32_t{1}, std::numeric_limits<std::uint32_t>::max()).description(""))
      ->group(group);
}

// The one word that is not an option: the bank's folder.
void addBankFolder(CLI::App& app, std::vector<std::string>& words) {
  // Bound to a vector so that surplus words are collected, and parseCommandLine can name them in
  // its own message.
  app.add_option("BANK_FOLDER", words,
                 tr("the folder of the question bank (default: the current folder)"))
      ->type_name("");
}

}  // namespace

std::variant<CommandLine, int> parseCommandLine(std::span<const std::string> arguments,
                                                std::ostream& out, std::ostream& err) {
  // Declared before the parser, which holds references to its fields until the parse is over.
  CommandLine line;
  CLI::App app(tr(kAbout), "trenazher");
  tools::addHelpAndVersion(app);
  app.add_option("--adapter", line.adapter,
                 tr("the emulated display adapter: {1}",
                    graphics::raster::adapterPresetList(tr("default"))))
      ->type_name("PRESET")
      ->check(CLI::Validator(knownPreset, ""));
  addWindowOptions(app, line);
  addHeadlessOptions(app, line);
  addLessonOptions(app, line.lesson);
  std::vector<std::string> words;
  addBankFolder(app, words);
  app.footer(tr(kInWindow));

  try {
    // CLI11 takes a vector of arguments last first, hence the reverse iterators.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::Success& shown) {
    // Help and version arrive as exceptions too. Success derives from ParseError, so this handler
    // must stay first, or a request for help would be reported as a refused line.
    return app.exit(shown, out, err);
  } catch (const CLI::ParseError& error) {
    err << "trenazher: "
        << base::shownMessage(tr("{1} (see --help)", tools::parseErrorText(error.what()))) << '\n';
    return kExitWrongCommandLine;
  }
  // Two words are already too many; with three or more, the message gives the full count but
  // quotes the first two.
  if (words.size() > 1) {
    err << "trenazher: "
        << tr("one bank folder at most, not {1}: '{2}' and '{3}' (see --help)", words.size(),
              base::excerpt(words[0]), base::excerpt(words[1]))
        << '\n';
    return kExitWrongCommandLine;
  }
  if (!words.empty()) line.bankFolder = words.front();
  // The needs(headless) rules work one way, from the script to --headless; this is the other way,
  // and it also catches an empty script name.
  if (line.headless && line.headlessRun.script.empty()) {
    err << "trenazher: " << tr("--headless needs --script FILE") << '\n';
    return kExitWrongCommandLine;
  }
  return line;
}

bool bankFolderUsable(const std::string& folder, std::ostream& err) {
  if (folder.empty()) return true;
  std::error_code error;
  // The error_code overload reports a failure instead of throwing. Links are followed, so a link
  // to a folder passes. A missing path may set the error as well, so its type is tested first; the
  // error comes before the folder test, or a path that could not be examined would be called not a
  // folder.
  const auto status = std::filesystem::status(folder, error);
  std::string reason;
  if (status.type() == std::filesystem::file_type::not_found) {
    reason = tr("no such folder");
  } else if (error) {
    reason = error.message();
  } else if (status.type() != std::filesystem::file_type::directory) {
    reason = tr("not a folder");
  } else {
    return true;
  }
  err << "trenazher: " << tr("the bank folder {1}: {2}", base::excerpt(folder), reason) << '\n';
  return false;
}

bool questionInBank(std::uint32_t question, const std::string& folder, std::ostream& err) {
  if (question == 0) return true;
  const std::optional<TableSize> table = bankTableSize(folder);
  // Records count from 1, so with 40 records question 40 passes and 41 is refused. With an empty
  // table every number given is refused.
  if (!table || question <= table->records) return true;
  // The first record count picks the singular or plural text; the values after it fill {1} to {3}.
  err << "trenazher: "
      << base::shownMessage(trn("--question {1}: {2} holds {3} record (see --help)",
                                "--question {1}: {2} holds {3} records (see --help)",
                                table->records, question, table->file, table->records))
      << '\n';
  return false;
}

}  // namespace trenazher::app
