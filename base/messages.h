#pragma once
// The tools' messages in the user's language. Every message is written in English in the code,
// as `tr("cannot read {1}: {2}", file, reason)`; under a Russian locale the catalog of the domain
// "trenazher" (po/ru.po, compiled to trenazher.mo) gives its Russian. Placeholders are numbered,
// {1} to {9}, so that a translation may put the words in its own order.
//
// Only the messages a program writes to the terminal go through here: the trainer's own screens
// (its CP866 texts on the emulated display) never change with the locale, and neither do numbers
// in output that is read by programs (CSV, JSON, traces): only the locale's language is taken,
// never its number format or character type.
//
// xgettext finds the messages by these names (scripts/update-messages): tr, trn (singular and
// plural), trNoop (a message kept in a table, translated where it is used with tr).

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace trenazher {

// Takes the language of the user's locale (LC_MESSAGES alone) for the messages, reading the
// catalogs from $TRENAZHER_LOCALEDIR when it is set, else from the build tree the program runs
// from (its locale/ folder), else from the installed share/locale. Each program calls it first
// thing in main.
void useSystemLanguage();

// A catalog built into the program, for where there is no gettext (the web page's workshop):
// po/built_in_catalog.py makes one of LANGUAGE.po, its messages sorted by their English bytes.
struct BuiltInMessage {
  const char* id;
  const char* const* forms;  // the translation; its plural forms for a message with a plural
  std::size_t formCount;
};
struct BuiltInCatalog {
  const BuiltInMessage* messages;
  std::size_t count;
  unsigned long (*pluralForm)(unsigned long count);  // the catalog's Plural-Forms
};
// From now on the messages are translated by `catalog`, not by the locale's gettext catalog.
void useBuiltInCatalog(const BuiltInCatalog& catalog);

// A command-line option, or a command, that a message tells the user to give ("--fit",
// "--encoding CP1251", "trenazher-bank title"), in the words of where the message is read: on the
// command line itself; in a page that has named its controls (useControlNames), the control that
// does the same, as the page labels it. Every message that names an option names it through here.
std::string optionWord(std::string_view option);

// What the page calls an option: its control's label as the page shows it.
struct ControlName {
  const char* option;   // as optionWord is given it
  const char* control;  // in the page's language, UTF-8
};
// From now on optionWord names the options of `names` (which must outlive the program) by their
// controls; an option without a control stays as it is.
void useControlNames(const ControlName* names, std::size_t count);

// One value put in a placeholder: a text as it stands, a whole number in decimal.
class MessageArgument {
 public:
  MessageArgument(std::string_view text) : text_(text) {}                       // NOLINT: implicit
  MessageArgument(const char* text) : text_(text) {}                            // NOLINT: implicit
  MessageArgument(const std::string& text) : text_(text) {}                     // NOLINT: implicit
  MessageArgument(const std::filesystem::path& path) : text_(path.string()) {}  // NOLINT
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>)
      MessageArgument(Number number)
      : text_(decimal(static_cast<long long>(number))) {}  // NOLINT

  const std::string& text() const { return text_; }

 private:
  static std::string decimal(long long number);
  std::string text_;
};

// `pattern` with each {N} (N from 1 to 9) replaced by the N-th argument; a placeholder without an
// argument is left as it stands.
std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<MessageArgument> arguments);

// The translation of `message` (itself when there is none), its placeholders filled.
std::string translate(const char* message);
inline std::string tr(const char* message) {
  return translate(message);
}
template <typename... Arguments>
std::string tr(const char* message, const Arguments&... arguments) {
  return fillPlaceholders(translate(message), {MessageArgument(arguments)...});
}

// A message the program keeps in English (where the trainer's screen shows it so), written as
// one of `patterns` filled, in the user's language: the translation of that pattern filled with
// the same values. A text that starts with a subject and ": " keeps it; a text that no pattern
// writes is itself. Each placeholder stands for one character or more.
std::string translateFilled(std::string_view text, std::initializer_list<const char*> patterns);

// The form of the message for `count` (Russian has three), its placeholders filled.
std::string translatePlural(const char* singular, const char* plural, unsigned long count);
template <typename... Arguments>
std::string trn(const char* singular, const char* plural, unsigned long count,
                const Arguments&... arguments) {
  return fillPlaceholders(translatePlural(singular, plural, count),
                          {MessageArgument(arguments)...});
}

// Marks a message kept in a table for xgettext; it is translated where it is used, by tr.
constexpr const char* trNoop(const char* message) {
  return message;
}

}  // namespace trenazher
