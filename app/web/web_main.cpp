// The trainer in a web page: the page (page.js) calls trenazher_web_run for each run of the
// program, on the bank folder it has written into the page's file system.
#include <emscripten.h>
#include <unistd.h>

#include "app/exit_status.h"
#include "app/machine.h"
#include "app/program.h"
#include "platform/web/web_platform.h"

// Runs the trainer in `folder` until it ends (its exit status) or the page stops it (-1).
extern "C" EMSCRIPTEN_KEEPALIVE int trenazher_web_run(const char* folder) {
  using namespace trenazher;
  if (chdir(folder) != 0) return app::kExitCannotGoOn;
  platform::web::WebPlatform page;
  app::Machine machine({page, page, page});
  return app::runTrainer(machine);
}
