// The trainer in a web page: the page (page.js) calls trenazher_web_run for each run of the
// program, on the bank folder it has written into the page's file system, with the page's
// settings for a lesson.
#include <emscripten.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/exit_status.h"
#include "app/lesson_options.h"
#include "app/machine.h"
#include "app/program.h"
#include "app/web/browser_journal.h"
#include "app/web/page_mirror.h"
#include "app/web/page_sessions.h"
#include "platform/web/web_platform.h"
#include "scorm/package.h"

namespace {
// The running trainer's lesson settings: the page changes them between sessions.
trenazher::app::LessonOptions* lesson = nullptr;
}  // namespace

// Runs the trainer in `folder` until it ends (its exit status) or the page stops it (-1). Each
// session that ends is told to the page, and adds its row to the page's journal unless `journal`
// is 0; `student` is UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE int trenazher_web_run(const char* folder, int patient, int once,
                                                      const char* student, int journal) {
  using namespace trenazher;
  std::error_code error;
  if (folder == nullptr || !std::filesystem::is_directory(folder, error)) {
    return app::kExitCannotGoOn;
  }
  platform::web::WebPlatform page;
  app::Machine machine({page, page, page}, {}, folder);
  app::web::PageMirror mirror(machine);
  app::LessonOptions options;
  options.patient = patient != 0;
  options.once = once != 0;
  options.student = student != nullptr ? student : "";
  app::web::BrowserJournal stored;
  std::optional<app::Journal> kept;
  if (journal != 0) {
    kept.emplace(stored, [](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
    });
  }
  app::web::PageSessions sessions(kept ? &*kept : nullptr);
  lesson = &options;
  const int status = app::runTrainer(machine, options, &sessions);
  lesson = nullptr;
  return status;
}

// The page's new settings for the running trainer, which reads them where each session reads
// them: the page sends them while the menu waits, so that they hold from the next session.
extern "C" EMSCRIPTEN_KEEPALIVE void trenazher_web_lesson(int patient, int once,
                                                          const char* student) {
  if (lesson == nullptr) return;
  lesson->patient = patient != 0;
  lesson->once = once != 0;
  lesson->student = student != nullptr ? student : "";
}

// The SCORM package of the bank in `bankFolder` with the page whose files the page has written
// into `pageFolder`, written to `out`: the same package trenazher-bank scorm makes. Returns the
// empty text, or why there is no package.
extern "C" EMSCRIPTEN_KEEPALIVE const char* trenazher_web_package(const char* pageFolder,
                                                                  const char* bankFolder,
                                                                  int standard2004,
                                                                  const char* title, int mastery,
                                                                  int designed, const char* out) {
  using namespace trenazher;
  static std::string reason;
  scorm::PackageSettings settings;
  settings.standard = standard2004 != 0 ? scorm::Standard::k2004 : scorm::Standard::k12;
  settings.title = title;
  settings.mastery = mastery;
  settings.designed = designed != 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const scorm::ZipTime when{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour,        local.tm_min,     local.tm_sec};
  auto package = scorm::makePackage(settings, pageFolder, bankFolder, when);
  reason.clear();
  if (!package) {
    reason = package.error().message();
    return reason.c_str();
  }
  std::FILE* file = std::fopen(out, "wb");
  if (file == nullptr ||
      std::fwrite(package->data(), 1, package->size(), file) != package->size()) {
    reason = std::string(out) + ": the page's memory did not take the package";
  }
  if (file != nullptr) std::fclose(file);
  return reason.c_str();
}
