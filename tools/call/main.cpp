// trenazher-call: runs graphics-module calls by name on a fresh headless adapter and prints each
// with its result, in the trace format.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/machine.h"
#include "app/screen_files.h"
#include "graphics/raster/adapter_presets.h"
#include "platform/headless/headless_platform.h"
#include "tools/call/call_parser.h"
#include "platform/headless/time_of_day.h"

namespace {

using namespace trenazher;

constexpr const char* kUsage =
    "Usage: trenazher-call [--adapter PRESET] [--keys SCRIPT] [--start-time HH:MM:SS]\n"
    "                      [--png FILE] [--memory FILE] CALL...\n"
    "\n"
    "Runs graphics-module calls by name on a fresh headless adapter and prints each call\n"
    "with its result, as `<seconds> NAME(<arguments>) -> <result>`.\n"
    "\n"
    "  CALL                 e.g. 'SETGRMODE(4)' 'GBAR(0, 0, 639, 349, 1)' 'GSAY(22, 50, \"Text\", "
    "14)'\n"
    "                       literals: 12, -1.5, \"text\" (\\\" \\\\ \\xNN escapes), {1, 2}, none, "
    "true, false\n"
    "  --adapter PRESET     vga (default), vga-mono, ega-enhanced, ega-colour-14, ega-colour-13,\n"
    "                       ega-mono, none\n"
    "  --keys SCRIPT        keys for INKEY and the number entry: lines or ';'-separated commands\n"
    "                       `wait SECONDS`, `key NAME`, `type TEXT`\n"
    "  --start-time T       the time of day the virtual clock starts at (default 00:00:00)\n"
    "  --png FILE           writes the screen after the last call as a PNG\n"
    "  --memory FILE        writes display memory and palette after the last call\n"
    "  --help               shows this text\n";

int fail(const std::string& message, int status) {
  std::cerr << "trenazher-call: " << message << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string adapterName = "vga", keys, startTime, pngPath, memoryPath;
  std::vector<std::string> callTexts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--adapter") {
      if (!value(adapterName)) return fail("--adapter needs a preset name", 2);
    } else if (arg == "--keys") {
      if (!value(keys)) return fail("--keys needs a script", 2);
    } else if (arg == "--start-time") {
      if (!value(startTime)) return fail("--start-time needs HH:MM:SS", 2);
    } else if (arg == "--png") {
      if (!value(pngPath)) return fail("--png needs a file name", 2);
    } else if (arg == "--memory") {
      if (!value(memoryPath)) return fail("--memory needs a file name", 2);
    } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      return fail("unknown option " + arg + " (see --help)", 2);
    } else {
      callTexts.push_back(arg);
    }
  }
  if (callTexts.empty()) return fail("no call given (see --help)", 2);

  auto preset = raster::findAdapterPreset(adapterName);
  if (!preset) return fail("unknown adapter preset '" + adapterName + "'", 2);
  std::int32_t start = 0;
  if (!startTime.empty()) {
    auto parsed = platform::parseTimeOfDay(startTime);
    if (!parsed) return fail("--start-time: expected HH:MM:SS, got '" + startTime + "'", 2);
    start = *parsed;
  }
  auto script = platform::parseKeyScript(keys);
  if (auto* error = std::get_if<platform::ScriptError>(&script)) {
    return fail("--keys: line " + std::to_string(error->line) + ": " + error->message, 2);
  }

  std::vector<tools::ParsedCall> calls;
  for (const auto& text : callTexts) {
    auto parsed = tools::parseCall(text);
    if (auto* error = std::get_if<std::string>(&parsed)) return fail(text + ": " + *error, 2);
    calls.push_back(std::get<tools::ParsedCall>(std::move(parsed)));
  }

  platform::HeadlessPlatform headless(std::get<platform::KeyScript>(std::move(script)), start);
  platform::Console console(headless, headless, headless);
  app::Machine machine(console, *preset);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!machine.table().contains(calls[i].name)) {
      return fail(callTexts[i] + ": unknown function " + calls[i].name, 2);
    }
  }
  machine.setTraceSink([](const std::string& line) { std::cout << line << '\n'; });
  for (std::size_t i = 0; i < calls.size(); ++i) {
    try {
      machine.table().call(calls[i].name, calls[i].arguments);
    } catch (const platform::ScriptEnded&) {
      std::cout.flush();
      return fail(callTexts[i] + ": waits for a key that --keys does not give", 3);
    }
  }
  std::cout.flush();
  if (!pngPath.empty()) {
    if (auto error = app::writeScreenPng(machine.adapter(), pngPath)) return fail(*error, 1);
  }
  if (!memoryPath.empty()) {
    if (auto error = app::writeMemoryDump(machine.adapter(), memoryPath)) return fail(*error, 1);
  }
  return 0;
}
