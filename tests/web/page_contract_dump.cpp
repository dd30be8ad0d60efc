// The constants the pages' scripts share with the program, as the compiler sees them, as JSON:
// page_contract_check.py compares them with what the page's build reads from the same headers.
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "app/machine.h"
#include "platform/web/page_contract.h"
#include "scorm/package.h"
#include "tools/bank/import/import_command.h"

namespace {

using Entries = std::initializer_list<std::pair<const char*, long>>;

// Builds a flat JSON object in the order the entries are given; no entries give "{}". Names are
// written as they stand, without escaping, so they must not hold quotes or backslashes.
std::string object(Entries entries) {
  std::string out = "{";
  for (const auto& [name, value] : entries) {
    // The size is 1 while only the opening brace is there, so the first entry gets no comma: {"a",
    // 1} and {"b", 2} give {"a": 1, "b": 2}.
    out += (out.size() > 1 ? ", \"" : "\"") + std::string(name) + "\": " + std::to_string(value);
  }
  return out + "}";
}

// A field's place among the struct's ints, as the page reads it.
long field(std::size_t offset) {
  // Counts in ints, not bytes: with a 4-byte int, offset 8 gives 2. The division drops a
  // remainder, so the result is exact only for a field that starts on a multiple of the int's
  // size.
  return static_cast<long>(offset / sizeof(int));
}

}  // namespace

int main() {
  using namespace trenazher;
  namespace web = platform::web;
  using web::PagePresentation;
  // An array of strings is put together by hand, as object() writes only numbers as values; the
  // size tells the first element here too.
  std::string files = "[";
  for (const std::string_view file : scorm::kPageFiles) {
    files += (files.size() > 1 ? ", \"" : "\"") + std::string(file) + "\"";
  }
  files += "]";
  const std::string platformPage = object({{"kKeyShift", web::kKeyShift},
                                           {"kKeyControl", web::kKeyControl},
                                           {"kKeyAlt", web::kKeyAlt},
                                           {"kKeyAltGraph", web::kKeyAltGraph},
                                           {"kKeyMeta", web::kKeyMeta},
                                           {"kKeyNumLock", web::kKeyNumLock},
                                           {"kKeyRepeat", web::kKeyRepeat},
                                           {"kPageHoldBack", web::kPageHoldBack},
                                           {"kPageFullscreen", web::kPageFullscreen},
                                           {"kPageSaveScreen", web::kPageSaveScreen}});
  // Keys are the fields' names and values their places, so reordering the struct changes the
  // numbers while the keys stay. "size" is the whole struct in the same unit, any padding
  // included.
  const std::string presentation =
      object({{"prescaleX", field(offsetof(PagePresentation, prescaleX))},
              {"prescaleY", field(offsetof(PagePresentation, prescaleY))},
              {"x", field(offsetof(PagePresentation, x))},
              {"y", field(offsetof(PagePresentation, y))},
              {"width", field(offsetof(PagePresentation, width))},
              {"height", field(offsetof(PagePresentation, height))},
              {"smooth", field(offsetof(PagePresentation, smooth))},
              {"size", static_cast<long>(sizeof(PagePresentation) / sizeof(int))}});
  // The enumerators are listed by hand: one added to the enum is left out of the output until it
  // is added here.
  const std::string waitFor = object({{"Nothing", static_cast<long>(app::WaitFor::Nothing)},
                                      {"AnyKey", static_cast<long>(app::WaitFor::AnyKey)},
                                      {"Variant", static_cast<long>(app::WaitFor::Variant)}});
  const std::string importStatus = object({{"kImportDone", bank::kImportDone},
                                           {"kImportRefused", bank::kImportRefused},
                                           {"kImportWrongUsage", bank::kImportWrongUsage},
                                           {"kImportOutputLost", bank::kImportOutputLost},
                                           {"kImportSkipped", bank::kImportSkipped},
                                           {"kImportFaultsKept", bank::kImportFaultsKept}});
  // Each top-level key is a header's path. The platform object loses its closing brace so that
  // PagePresentation can be nested as its last member, then gets it back; the leading comma relies
  // on that object not being empty. The joined string is a temporary that lives until printf
  // returns, so its c_str() stays valid for the call.
  std::printf(
      "{\"platform/web/page_contract.h\": %s, \"app/machine.h\": {\"WaitFor\": %s}, "
      "\"scorm/package.h\": {\"kPageFiles\": %s}, "
      "\"tools/bank/import/import_command.h\": {\"ImportStatus\": %s}}\n",
      (platformPage.substr(0, platformPage.size() - 1) + ", \"PagePresentation\": " + presentation +
       "}")
          .c_str(),
      waitFor.c_str(), files.c_str(), importStatus.c_str());
  return 0;
}
