// The trainer in a web page: the page (page.js) calls trenazher_web_run for each run of the
// program, on the bank folder it has written into the page's file system, with the page's
// settings for a lesson.
#include <emscripten.h>

#include <cstdint>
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

namespace {
// The running trainer's lesson settings: the page changes them between sessions.
trenazher::app::LessonOptions* lesson = nullptr;
}  // namespace

// Runs the trainer in `folder` until it ends (its exit status) or the page stops it (-1). Each
// session that ends is told to the page, and adds its row to the page's journal unless `journal`
// is 0; `student` is UTF-8, and so is `bank`, the bank as the journal names it (the chosen
// folder's own name; empty: `folder`). A `question` above 0 begins the run with training at
// that record instead of the menu (LessonOptions::question).
extern "C" EMSCRIPTEN_KEEPALIVE int trenazher_web_run(const char* folder, int patient, int once,
                                                      const char* student, int journal,
                                                      const char* bank, int question) {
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
  options.bank = bank != nullptr ? bank : "";
  options.question = question > 0 ? static_cast<std::uint32_t>(question) : 0;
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
