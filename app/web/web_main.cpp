// The trainer in a web page: the page (page.js) calls trenazher_web_run for each run of the
// program, on the bank folder it has written into the page's file system, with the page's
// settings for a lesson.
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/exit_status.h"
#include "app/lesson_options.h"
#include "app/machine.h"
#include "app/program.h"
#include "app/web/browser_journal.h"
#include "platform/web/web_platform.h"

// Runs the trainer in `folder` until it ends (its exit status) or the page stops it (-1). Each
// session adds its row to the page's journal; `student` is UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE int trenazher_web_run(const char* folder, int patient, int once,
                                                      const char* student) {
  using namespace trenazher;
  std::error_code error;
  if (folder == nullptr || !std::filesystem::is_directory(folder, error)) {
    return app::kExitCannotGoOn;
  }
  platform::web::WebPlatform page;
  app::Machine machine({page, page, page}, {}, folder);
  app::LessonOptions options;
  options.patient = patient != 0;
  options.once = once != 0;
  options.student = student != nullptr ? student : "";
  app::web::BrowserJournal stored;
  app::Journal journal(stored, std::cerr);
  return app::runTrainer(machine, options, &journal);
}
