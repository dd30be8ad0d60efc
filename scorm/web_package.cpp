// The web pages' "Пакет SCORM…": the trainer's page and the workshop's each link this in and
// call it from scorm.js.
#include <emscripten.h>

#include <ctime>
#include <string>

#include "platform/file/file_writes.h"
#include "platform/file/output_file.h"
#include "scorm/package.h"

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
  // Readable by the page, which takes the package from the module's file system (that starts
  // with a mask of 0777, under which a whole file is made unreadable).
  platform::setNewFilesMask(022);
  if (!platform::writeWholeFile(out, *package, true)) {
    reason = std::string(out) + ": the page's memory did not take the package";
  }
  return reason.c_str();
}
