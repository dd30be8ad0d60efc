// trenazher: the question trainer in a window, or without one with --headless.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_run.h"
#include "app/machine.h"
#include "app/program.h"
#include "graphics/raster/adapter_presets.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace trenazher;

constexpr const char* kUsage =
    "Usage: trenazher [--scale N] [--no-aspect] [--adapter PRESET]\n"
    "       trenazher --headless --script FILE [--shots DIR] [--trace FILE]\n"
    "                 [--start-time HH:MM:SS] [--adapter PRESET]\n"
    "\n"
    "The question trainer. It asks the questions of the bank in the current folder (QWEST.DBF,\n"
    "tren.pic and the question pictures), so start it in the bank's folder.\n"
    "\n"
    "  --scale N          the window's starting size, N x 640 x 480 (default: the largest that\n"
    "                     fits the desktop)\n"
    "  --no-aspect        square pixels: the emulated 640 x 350 pixels as they are, not\n"
    "                     stretched to the 4:3 shape of a monitor\n"
    "  --adapter PRESET   the emulated display adapter: vga (default), vga-mono, ega-enhanced,\n"
    "                     ega-colour-14, ega-colour-13, ega-mono, none\n"
    "  --headless ...     runs without a window, driven by a key script; `--shots DIR` writes\n"
    "                     NAME.png at each `shot NAME` line (see trenazher(1))\n"
    "  --report-first-frame\n"
    "                     writes on stderr the time (seconds since 1970) at which the first\n"
    "                     screen that waits for a key is shown\n"
    "  --help, --version  shows this text or the version\n"
    "\n"
    "In the window: Alt+Enter switches full screen on and off; Print Screen saves the screen\n"
    "in the current folder as trenazher-YYYYMMDD-HHMMSS.png (and -4x3.png in the monitor's\n"
    "shape); closing the window ends the trainer.\n";

int fail(const std::string& message) {
  std::cerr << "trenazher: " << message << '\n';
  return 2;
}

std::optional<int> parseScale(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 16) {
    return std::nullopt;
  }
  return value;
}

void reportFirstFrame() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  std::fprintf(stderr, "trenazher: first frame at %lld.%06lld\n",
               static_cast<long long>(micros / 1'000'000),
               static_cast<long long>(micros % 1'000'000));
}

int runInWindow(const platform::sdl::WindowOptions& options, const raster::AdapterPreset& preset,
                bool reportStart) {
  auto opened = platform::sdl::SdlPlatform::open(options);
  if (auto* error = std::get_if<std::string>(&opened)) {
    std::cerr << "trenazher: cannot open a window: " << *error << "; see --help for --headless\n";
    return 1;
  }
  platform::sdl::SdlPlatform& window = *std::get<0>(opened);
  if (reportStart) window.setFirstWaitHandler(reportFirstFrame);
  platform::Console console(window, window, window);
  app::Machine machine(console, preset);
  try {
    return app::runProgram(machine);
  } catch (const platform::sdl::WindowClosed&) {
    return 0;  // closing the window is leaving the program
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--headless") {
    return app::runHeadless(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  platform::sdl::WindowOptions options;
  std::string adapterName = "vga";
  bool reportStart = false;
  // The trainer itself takes no arguments; anything not known here is ignored.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "trenazher " TRENAZHER_VERSION "\n";
      return 0;
    } else if (arg == "--scale") {
      auto scale = i + 1 < args.size() ? parseScale(args[++i]) : std::nullopt;
      if (!scale) return fail("--scale needs a whole number from 1 to 16");
      options.scale = *scale;
    } else if (arg == "--no-aspect") {
      options.monitorShape = false;
    } else if (arg == "--adapter") {
      if (i + 1 >= args.size()) return fail("--adapter needs a preset name (see --help)");
      adapterName = args[++i];
    } else if (arg == "--report-first-frame") {
      reportStart = true;
    }
  }
  const auto preset = raster::findAdapterPreset(adapterName);
  if (!preset) return fail("unknown adapter preset '" + adapterName + "' (see --help)");
  return runInWindow(options, *preset, reportStart);
}
