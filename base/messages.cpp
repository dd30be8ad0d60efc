#include "base/messages.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#define TRENAZHER_HAS_GETTEXT 0
#else
#define TRENAZHER_HAS_GETTEXT 1
#include <libintl.h>
#endif

#ifndef TRENAZHER_LOCALEDIR
#define TRENAZHER_LOCALEDIR "/usr/share/locale"
#endif

namespace trenazher {

#if TRENAZHER_HAS_GETTEXT
namespace {
constexpr const char* kDomain = "trenazher";
}
#endif

namespace {
const BuiltInCatalog* builtIn = nullptr;

// The built-in catalog's translation of `singular` (its form for `count` when `counted`), or
// the English. Reached only through `lookUp`, which useBuiltInCatalog sets: a program that never
// uses a built-in catalog links none of this.
const char* lookUpBuiltIn(const char* singular, const char* plural, unsigned long count,
                          bool counted) {
  const BuiltInMessage* end = builtIn->messages + builtIn->count;
  const BuiltInMessage* found = std::lower_bound(
      builtIn->messages, end, singular,
      [](const BuiltInMessage& m, const char* id) { return std::strcmp(m.id, id) < 0; });
  if (found != end && std::strcmp(found->id, singular) == 0) {
    const unsigned long form = counted ? builtIn->pluralForm(count) : 0;
    if (form < found->formCount) return found->forms[form];
  }
  return !counted || count == 1 ? singular : plural;
}

const char* (*lookUp)(const char*, const char*, unsigned long, bool) = nullptr;
}  // namespace

void useBuiltInCatalog(const BuiltInCatalog& catalog) {
  builtIn = &catalog;
  lookUp = &lookUpBuiltIn;
}

void useSystemLanguage() {
#if TRENAZHER_HAS_GETTEXT
  // Only the language is taken from the locale. Numbers (LC_NUMERIC) stay "C", for CSV, JSON and
  // traces are read by programs, and so does the character type (LC_CTYPE): no byte above 127 is
  // a letter or a blank to <cctype>, whatever the locale, so that CP866 texts are handled alike
  // everywhere.
  std::setlocale(LC_MESSAGES, "");
  const char* fromEnvironment = std::getenv("TRENAZHER_LOCALEDIR");
  const char* directory = fromEnvironment != nullptr && *fromEnvironment != '\0'
                              ? fromEnvironment
                              : TRENAZHER_LOCALEDIR;
  bindtextdomain(kDomain, directory);
  // The messages come in UTF-8, as every text the tools write, although the character type is
  // "C"; the system's own (strerror's, domain "libc") too.
  bind_textdomain_codeset(kDomain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8");
#endif
}

std::string translate(const char* message) {
  if (lookUp != nullptr)
    return *message == '\0' ? std::string() : lookUp(message, message, 1, false);
#if TRENAZHER_HAS_GETTEXT
  // The empty message is the catalog's header, not a translation.
  if (*message == '\0') return {};
  return dgettext(kDomain, message);
#else
  return message;
#endif
}

std::string translatePlural(const char* singular, const char* plural, unsigned long count) {
  if (lookUp != nullptr) return lookUp(singular, plural, count, true);
#if TRENAZHER_HAS_GETTEXT
  return dngettext(kDomain, singular, plural, count);
#else
  return count == 1 ? singular : plural;
#endif
}

std::string MessageArgument::decimal(long long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::string(digits, end);
}

std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<MessageArgument> arguments) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < arguments.size()) {
        filled += std::data(arguments)[index].text();
        i += 2;
        continue;
      }
    }
    filled += pattern[i];
  }
  return filled;
}

}  // namespace trenazher
