#include "app/headless_run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/machine.h"
#include "app/program.h"
#include "app/screen_files.h"
#include "graphics/raster/adapter_presets.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/time_of_day.h"

namespace trenazher::app {
namespace {

struct Options {
  std::string script;
  std::string trace;
  std::string shots = ".";
  std::string startTime;
  std::string adapter = "vga";
};

int fail(const std::string& message, int status) {
  std::cerr << "trenazher: " << message << '\n';
  return status;
}

}  // namespace

int runHeadless(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= arguments.size()) return false;
      target = arguments[++i];
      return true;
    };
    if (arg == "--headless") continue;
    bool ok = true;
    if (arg == "--script") {
      ok = value(options.script);
    } else if (arg == "--trace") {
      ok = value(options.trace);
    } else if (arg == "--shots") {
      ok = value(options.shots);
    } else if (arg == "--start-time") {
      ok = value(options.startTime);
    } else if (arg == "--adapter") {
      ok = value(options.adapter);
    }
    // Anything else is ignored, as the trainer ignores its command line.
    if (!ok) return fail(arg + " needs a value (see --help)", 2);
  }
  if (options.script.empty()) return fail("--headless needs --script FILE", 2);

  std::ifstream scriptFile(options.script, std::ios::binary);
  if (!scriptFile) return fail(options.script + ": cannot open the script", 2);
  std::stringstream text;
  text << scriptFile.rdbuf();
  auto parsed = platform::parseKeyScript(text.str());
  if (auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    return fail(options.script + ": line " + std::to_string(error->line) + ": " + error->message,
                2);
  }
  auto preset = raster::findAdapterPreset(options.adapter);
  if (!preset) return fail("unknown adapter preset '" + options.adapter + "'", 2);
  std::int32_t start = 0;
  if (!options.startTime.empty()) {
    auto time = platform::parseTimeOfDay(options.startTime);
    if (!time) return fail("--start-time: expected HH:MM:SS, got '" + options.startTime + "'", 2);
    start = *time;
  }
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!trace) return fail(options.trace + ": cannot write the trace", 2);
  }
  std::error_code created;
  std::filesystem::create_directories(options.shots, created);

  platform::HeadlessPlatform headless(std::get<platform::KeyScript>(std::move(parsed)), start,
                                      true);
  platform::Console console(headless, headless, headless);
  Machine machine(console, *preset);
  if (trace.is_open()) {
    machine.setTraceSink([&trace](const std::string& line) { trace << line << '\n'; });
  }
  int shotFailures = 0;
  headless.setShotHandler([&](const std::string& name) {
    const std::filesystem::path base = std::filesystem::path(options.shots) / name;
    for (auto error : {writeScreenPng(machine.adapter(), base.string() + ".png"),
                       writeMemoryDump(machine.adapter(), base.string() + ".mem")}) {
      if (error) {
        std::cerr << "trenazher: " << *error << '\n';
        ++shotFailures;
      }
    }
  });

  int status = 3;
  try {
    status = runProgram(machine);
  } catch (const platform::ScriptEnded&) {
    status = 3;
  }
  trace.flush();
  if (shotFailures != 0 && status == 0) status = 1;
  return status;
}

}  // namespace trenazher::app
