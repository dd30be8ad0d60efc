#include "app/front/headless_run.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/exit_status.h"
#include "app/front/lesson_run.h"
#include "app/machine.h"
#include "app/program.h"
#include "app/screen_files.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "graphics/trace_format.h"
#include "platform/file/file_writes.h"
#include "platform/file/input_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/time_of_day.h"
#include "platform/pc_keys.h"

namespace trenazher::app {
namespace {

// A key script is typed by hand or written by a test; anything larger is not one.
constexpr std::uint64_t kScriptLimitBytes = 16 * 1024 * 1024;

void complain(const std::string& message) {
  std::cerr << "trenazher: " << base::shownMessage(message) << '\n';
}

std::optional<platform::KeyScript> readScript(const std::string& path) {
  const auto text = platform::readWholeFile(path, kScriptLimitBytes);
  if (!text) {
    complain(text.error().message());
    return std::nullopt;
  }
  auto parsed = platform::parseKeyScript(*text);
  if (!parsed) {
    complain(path + ": " + parsed.error().message());
    if (platform::isUnknownKeyName(parsed.error())) {
      complain(tr("the key names are: {1}", platform::keyNameList()));
    }
    return std::nullopt;
  }
  return std::move(parsed).value();
}

std::optional<std::int32_t> startTime(const std::string& text) {
  if (text.empty()) return 0;
  auto time = platform::parseTimeOfDay(text);
  if (!time) complain(tr("--start-time: expected HH:MM:SS, got '{1}'", base::excerpt(text)));
  return time;
}

std::optional<platform::CivilDate> startDate(const std::string& text) {
  if (text.empty()) return platform::CivilDate{};
  auto date = platform::parseDate(text);
  if (!date) complain(tr("--start-date: expected YYYY-MM-DD, got '{1}'", base::excerpt(text)));
  return date;
}

// Writes NAME.png and NAME.mem into the shots folder at each `shot NAME`, both or neither;
// counts the failures.
class ShotWriter {
 public:
  ShotWriter(const graphics::raster::EmulatedAdapter& adapter, std::filesystem::path folder)
      : adapter_(adapter), folder_(std::move(folder)) {}

  void operator()(const std::string& name) {
    const std::string base = (folder_ / name).string();
    if (Status written = writeScreenFiles(adapter_, base + ".png", base + ".mem"); !written) {
      complain(written.error().message());
      ++failures;
    }
  }

  int failures = 0;

 private:
  const graphics::raster::EmulatedAdapter& adapter_;
  std::filesystem::path folder_;
};

}  // namespace

int runHeadless(const HeadlessOptions& options, const graphics::raster::AdapterPreset& preset,
                const LessonCommand& lesson, const std::filesystem::path& bankFolder) {
  auto script = readScript(options.script);
  if (!script) return kExitWrongCommandLine;
  if (script->firstShotLine != 0 && options.shots.empty()) {
    // The bank's folder is never written: a shot needs a folder of its own.
    complain(tr("{1}: line {2}: shot: no folder for the screens (give --shots DIR)", options.script,
                script->firstShotLine));
    return kExitWrongCommandLine;
  }
  const auto start = startTime(options.startTime);
  if (!start) return kExitWrongCommandLine;
  const auto date = startDate(options.startDate);
  if (!date) return kExitWrongCommandLine;
  std::optional<platform::StreamFile> trace;
  if (!options.trace.empty()) {
    auto created = platform::StreamFile::create(options.trace);
    if (!created) {
      complain(tr("{1}: cannot write the trace", options.trace));
      return kExitWrongCommandLine;
    }
    trace.emplace(std::move(*created));
  }
  if (!options.shots.empty()) {
    // The folder itself may be made, not the folders it would be in: a mistyped path stops here.
    if (Status made = platform::makeFolder(options.shots, false); !made) {
      complain(tr("{1}: cannot make the folder: {2}", options.shots, made.error().reason));
      return kExitWrongCommandLine;
    }
  }

  platform::HeadlessPlatform headless(std::move(*script), *start, true);
  headless.setStartDate(*date);
  Machine machine({headless, headless, headless}, preset, bankFolder);
  if (trace) {
    machine.setTraceObserver([&trace](const graphics::CallRecord& call) {
      trace->write(graphics::formatCall(call) + '\n');
    });
  }
  ShotWriter shots(machine.adapter(), options.shots);
  headless.setShotHandler([&shots](const std::string& name) { shots(name); });

  int status = runLesson(machine, lesson);
  if (trace) {
    if (!trace->close()) {
      // A trace cut off (a full disk, say) is no record of the run, however the run ended.
      complain(tr("{1}: the trace could not be written in full", options.trace));
      if (status == kExitLeft || status == kExitScriptEnded) status = kExitCannotGoOn;
    }
  }
  // A shot not written is a run that did not do what it was asked, however the run ended.
  if (shots.failures != 0 && (status == kExitLeft || status == kExitScriptEnded)) {
    status = kExitCannotGoOn;
  }
  return status;
}

}  // namespace trenazher::app
