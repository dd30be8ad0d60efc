// trenazher-call: runs graphics-module calls by name on a fresh headless adapter and prints each
// with its result, in the trace format.
#include <iostream>
#include <string>
#include <vector>

#include "app/machine.h"
#include "app/screen_files.h"
#include "base/excerpt.h"
#include "cli/command_line.h"
#include "graphics/raster/adapter_presets.h"
#include "graphics/trace_format.h"
#include "platform/guarded_main.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/time_of_day.h"
#include "tools/call/call_parser.h"

namespace {

using namespace trenazher;

// The exit statuses, as the manual page gives them.
enum ExitStatus : int {
  // The footer text in run repeats these numbers, so a change here needs the same change there.
  kExitDone = 0,
  kExitNotWritten = 1,  // the PNG or the memory file could not be written
  kExitWrongUsage = 2,  // the command line, a call or the key script is refused
  kExitKeysRanOut = 3,  // a call waits for a key that --keys does not give
};

// Stays an untranslated constant here; run passes it through tr when it builds the parser, as
// addOptions does with kCallHelp.
constexpr const char* kAbout = trNoop(
    "Runs graphics-module calls by name on a fresh headless adapter and prints each call\n"
    "with its result, as `<seconds> NAME(<arguments>) -> <result>`.");

constexpr const char* kCallHelp = trNoop(
    "e.g. 'SETGRMODE(4)' 'GBAR(0, 0, 639, 349, 1)' 'GSAY(22, 50, \"Text\", 14)'; literals: 12, "
    "-1.5, \"text\" (\\\" \\\\ \\xNN escapes), {1, 2}, none, true, false");

// Hands the status back so that run can report and leave in one `return fail(...)`. The message
// goes to stderr, which keeps stdout to the trace lines.
int fail(const std::string& message, int status) {
  std::cerr << "trenazher-call: " << base::shownMessage(message) << '\n';
  return status;
}

// An empty startTime, pngPath or memoryPath means the option was not given: the clock then starts
// at 0 and the file is not written.
struct Options {
  std::string adapterName = "vga";
  std::string keys;
  std::string startTime;
  std::string pngPath;
  std::string memoryPath;
  std::vector<std::string> callTexts;
};

// CLI11 keeps references to the fields and fills them during parsing, so the Options object must
// outlive the parse.
void addOptions(CLI::App& app, Options& options) {
  app.add_option("--adapter", options.adapterName,
                 tr("the emulated display adapter: {1}",
                    graphics::raster::adapterPresetList(tr("default"))))
      ->type_name("PRESET");
  app.add_option("--keys", options.keys,
                 tr("keys for INKEY and the number entry: lines or ';'-separated commands "
                    "`wait SECONDS`, `key NAME`, `type TEXT`"))
      ->type_name("SCRIPT");
  app.add_option("--start-time", options.startTime,
                 tr("the time of day the virtual clock starts at (default 00:00:00)"))
      ->type_name("HH:MM:SS");
  app.add_option("--png", options.pngPath, tr("writes the screen after the last call as a PNG"))
      ->type_name("FILE");
  app.add_option("--memory", options.memoryPath,
                 tr("writes display memory and palette after the last call"))
      ->type_name("FILE");
  // Positional, so each shell argument is one whole call and has to be quoted; at least one is
  // required.
  app.add_option("CALL", options.callTexts, tr(kCallHelp))->required();
}

// Checks the options, the key script, the syntax of every call and every function name before the
// first call runs, so a refused command line leaves no partial trace.
int run(int argc, char** argv) {
  CLI::App app(tr(kAbout), "trenazher-call");
  tools::addHelpAndVersion(app);
  Options options;
  addOptions(app, options);
  app.footer(
      tr("Exit status: 0 done, 1 a file or standard output not written, 2 wrong usage, 3 the keys "
         "ran out."));
  if (auto status = tools::parseOrExit(app, argc, argv, kExitWrongUsage)) return *status;
  const std::string& adapterName = options.adapterName;
  const std::string& startTime = options.startTime;
  const std::vector<std::string>& callTexts = options.callTexts;

  auto preset = graphics::raster::findAdapterPreset(adapterName);
  if (!preset)
    return fail(tr("unknown adapter preset '{1}'", base::excerpt(adapterName)), kExitWrongUsage);
  std::int32_t start = 0;
  if (!startTime.empty()) {
    auto parsed = platform::parseTimeOfDay(startTime);
    if (!parsed) {
      return fail(tr("--start-time: expected HH:MM:SS, got '{1}'", base::excerpt(startTime)),
                  kExitWrongUsage);
    }
    start = *parsed;
  }
  auto script = platform::parseKeyScript(options.keys);
  if (!script) return fail("--keys: " + script.error().message(), kExitWrongUsage);

  // Filled in the order of callTexts, so calls[i] and callTexts[i] belong together; later messages
  // quote the text by that index.
  std::vector<tools::ParsedCall> calls;
  for (const auto& text : callTexts) {
    auto parsed = tools::parseCall(text);
    if (!parsed) return fail(parsed.error().message(), kExitWrongUsage);
    calls.push_back(std::move(*parsed));
  }

  // One headless object fills all three platform roles of the machine. It is declared first so
  // that it is destroyed after the machine that was given it.
  platform::HeadlessPlatform headless(std::move(script).value(), start);
  app::Machine machine({headless, headless, headless}, *preset);
  // The names can be checked only now, because the function table belongs to the machine.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!machine.table().contains(calls[i].name)) {
      return fail(tr("{1}: unknown function {2}", base::excerpt(callTexts[i]),
                     base::excerpt(calls[i].name)),
                  kExitWrongUsage);
    }
  }
  machine.setTraceObserver(
      [](const graphics::CallRecord& call) { std::cout << graphics::formatCall(call) << '\n'; });
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // A true result means the call stopped to wait for a key after the script ran out. The
    // remaining calls are dropped and neither output file is written.
    if (platform::runUntilStopped(
            [&] { machine.table().call(calls[i].name, calls[i].arguments); })) {
      // Puts the finished trace lines out ahead of the message on stderr.
      std::cout.flush();
      return fail(tr("{1}: waits for a key that --keys does not give", base::excerpt(callTexts[i])),
                  kExitKeysRanOut);
    }
  }
  std::cout.flush();
  // Both files show the state after the last call. If the PNG fails, the memory file is not tried.
  if (!options.pngPath.empty()) {
    if (const auto written = app::writeScreenPng(machine.adapter(), options.pngPath); !written) {
      return fail(written.error().message(), kExitNotWritten);
    }
  }
  if (!options.memoryPath.empty()) {
    if (const auto written = app::writeMemoryDump(machine.adapter(), options.memoryPath);
        !written) {
      return fail(written.error().message(), kExitNotWritten);
    }
  }
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::guardedMain("trenazher-call", kExitNotWritten, [&] { return run(argc, argv); });
}
