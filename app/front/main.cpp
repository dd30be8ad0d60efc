// trenazher: the question trainer in a window, or without one with --headless.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/front/headless_run.h"
#include "app/front/lesson_run.h"
#include "app/front/trainer_command_line.h"
#include "app/machine.h"
#include "app/program.h"
#include "graphics/raster/adapter_presets.h"
#include "platform/guarded_main.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace trenazher;

void reportFirstFrame() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  // The fraction is padded to six digits, so 12000345 microseconds print as 12.000345 and not as
  // 12.345.
  std::fprintf(stderr, "trenazher: first frame at %lld.%06lld\n",
               static_cast<long long>(micros / 1'000'000),
               static_cast<long long>(micros % 1'000'000));
}

int runInWindow(const app::CommandLine& line, const graphics::raster::AdapterPreset& preset) {
  auto opened = platform::sdl::SdlPlatform::open({line.scale, line.monitorShape});
  if (!opened) {
    std::cerr << "trenazher: "
              << tr("cannot open a window: {1}; see --help for --headless",
                    opened.error().message())
              << '\n';
    return app::kExitCannotGoOn;
  }
  // The window stays owned by `opened`, which is declared before the machine and therefore
  // outlives it.
  platform::sdl::SdlPlatform& window = **opened;
  if (line.reportFirstFrame) window.setFirstWaitHandler(reportFirstFrame);
  app::Machine machine({window, window, window}, preset, line.bankFolder);
  return app::runLesson(machine, line.lesson);
}

int run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto parsed = app::parseCommandLine(arguments, std::cout, std::cerr);
  // An int means the run is already over: the parser has written the help, the version or the
  // refusal.
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const app::CommandLine& line = std::get<app::CommandLine>(parsed);
  // Both checks come before a platform is made, so a wrong folder or record ends with a message
  // and no window. The folder goes first, and a refused one skips the look into its table.
  if (!app::bankFolderUsable(line.bankFolder, std::cerr) ||
      !app::questionInBank(line.lesson.options.question, line.bankFolder, std::cerr)) {
    return app::kExitWrongCommandLine;
  }
  // Dereferenced without a test because a name given with --adapter has passed knownPreset in the
  // parser. The default name does not go through that check, so it has to stay a known preset.
  const graphics::raster::AdapterPreset preset = *graphics::raster::findAdapterPreset(line.adapter);
  if (line.headless)
    return app::runHeadless(line.headlessRun, preset, line.lesson, line.bankFolder);
  return runInWindow(line, preset);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::guardedMain("trenazher", app::kExitCannotGoOn, [&] { return run(argc, argv); });
}
