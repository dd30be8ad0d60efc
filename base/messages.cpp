#include "base/messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

namespace {

struct ControlNames {
  const ControlName* names = nullptr;
  std::size_t count = 0;
};
ControlNames& controlNames() {
  static ControlNames names;
  return names;
}

}  // namespace

void useControlNames(const ControlName* names, std::size_t count) {
  controlNames() = {names, count};
}

std::string optionWord(std::string_view option) {
  const ControlNames& known = controlNames();
  for (std::size_t i = 0; i < known.count; ++i) {
    if (option == known.names[i].option) return known.names[i].control;
  }
  return std::string(option);
}

void useBuiltInCatalog(const BuiltInCatalog& catalog) {
  builtIn = &catalog;
  lookUp = &lookUpBuiltIn;
}

#if TRENAZHER_HAS_GETTEXT
namespace {
// The catalogs of the build tree the program was built in, when it runs from there (its bin/
// folder or the folder of its target): the nearest of the three folders above the program that
// holds CMakeCache.txt and locale/, as a build tree does and an installed prefix does not.
std::optional<std::string> buildTreeCatalogs() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return std::nullopt;
  std::filesystem::path folder = program.parent_path();
  for (int up = 0; up < 4 && !folder.empty(); ++up) {
    if (std::filesystem::is_regular_file(folder / "CMakeCache.txt", failed) &&
        std::filesystem::is_directory(folder / "locale", failed)) {
      return (folder / "locale").string();
    }
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return std::nullopt;
}
}  // namespace
#endif

void useSystemLanguage() {
#if TRENAZHER_HAS_GETTEXT
  // Only the language is taken from the locale. Numbers (LC_NUMERIC) stay "C", for CSV, JSON and
  // traces are read by programs, and so does the character type (LC_CTYPE): no byte above 127 is
  // a letter or a blank to <cctype>, whatever the locale, so that CP866 texts are handled alike
  // everywhere.
  std::setlocale(LC_MESSAGES, "");
  // $TRENAZHER_LOCALEDIR, else the build tree's catalogs when the program runs from one (so that
  // a build speaks the user's language before it is installed), else the installed ones.
  const char* fromEnvironment = std::getenv("TRENAZHER_LOCALEDIR");
  const std::optional<std::string> besideProgram =
      fromEnvironment != nullptr && *fromEnvironment != '\0' ? std::nullopt : buildTreeCatalogs();
  const char* directory = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                          : besideProgram ? besideProgram->c_str()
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

namespace {

// The placeholder {N} at `at` of `pattern`: N - 1, or -1 when there is none.
int placeholderAt(std::string_view pattern, std::size_t at) {
  if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 1] >= '1' &&
      pattern[at + 1] <= '9' && pattern[at + 2] == '}') {
    return pattern[at + 1] - '1';
  }
  return -1;
}

// Whether `text` is `pattern` filled, each placeholder's value put in `values`; a placeholder that
// comes twice has one value.
bool readFilled(std::string_view pattern, std::string_view text,
                std::array<std::optional<std::string_view>, 9>& values) {
  std::size_t literal = 0;
  while (literal < pattern.size() && placeholderAt(pattern, literal) < 0) ++literal;
  if (text.substr(0, literal) != pattern.substr(0, literal)) return false;
  if (literal == pattern.size()) return text.size() == literal;
  const auto index = static_cast<std::size_t>(placeholderAt(pattern, literal));
  const std::string_view rest = pattern.substr(literal + 3);
  // The value ends where the words after it come next: only there is it tried.
  std::size_t next = 0;
  while (next < rest.size() && placeholderAt(rest, next) < 0) ++next;
  const std::string_view after = rest.substr(0, next);
  for (std::size_t end = literal + 1; end <= text.size(); ++end) {
    if (after.empty() && next == rest.size()) {
      end = text.size();
    } else if (!after.empty()) {
      end = text.find(after, end);
      if (end == std::string_view::npos) break;
    }
    const std::string_view value = text.substr(literal, end - literal);
    if (values[index] && *values[index] != value) continue;
    auto tried = values;
    tried[index] = value;
    if (readFilled(rest, text.substr(end), tried)) {
      values = tried;
      return true;
    }
  }
  return false;
}

std::string fill(std::string_view pattern, const MessageArgument* arguments, std::size_t count) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < count) {
        filled += arguments[index].text();
        i += 2;
        continue;
      }
    }
    filled += pattern[i];
  }
  return filled;
}

}  // namespace

std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<MessageArgument> arguments) {
  return fill(pattern, std::data(arguments), arguments.size());
}

std::string translateFilled(std::string_view text, std::initializer_list<const char*> patterns) {
  for (std::size_t start = 0;; start += 2) {
    const std::string_view reason = text.substr(start);
    for (const char* pattern : patterns) {
      std::array<std::optional<std::string_view>, 9> values;
      if (!readFilled(pattern, reason, values)) continue;
      std::vector<MessageArgument> arguments;
      arguments.reserve(values.size());
      for (const auto& value : values) arguments.emplace_back(value.value_or(std::string_view()));
      return std::string(text.substr(0, start)) +
             fill(translate(pattern), arguments.data(), arguments.size());
    }
    start = text.find(": ", start);
    if (start == std::string_view::npos) return std::string(text);
  }
}

}  // namespace trenazher
