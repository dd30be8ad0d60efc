#pragma once
// How every tool reads its command line with CLI11: --help and --version (the project's version)
// on each, and a refused command line (an unknown option, a missing value) ends the tool with
// the status the tool gives for wrong usage, after a message that names the tool.

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "base/excerpt.h"
#include "base/messages.h"
#include "trenazher/version.h"

namespace trenazher::tools {

// The words of CLI11's help that the formatter looks up as labels: its headings, the types it
// names and the placeholders the tools give their options' values.
inline constexpr const char* kHelpLabels[] = {
    trNoop("Usage"),       trNoop("OPTIONS"),  trNoop("SUBCOMMAND"), trNoop("SUBCOMMANDS"),
    trNoop("Positionals"), trNoop("REQUIRED"), trNoop("TEXT"),       trNoop("INT"),
    trNoop("UINT"),        trNoop("FLOAT"),    trNoop("Needs"),      trNoop("Excludes"),
    trNoop("Env"),         trNoop("FILE"),     trNoop("DIR"),        trNoop("NAME"),
    trNoop("SCRIPT"),      trNoop("PRESET"),   trNoop("SHEET.png")};

// The names of the tools' positional arguments: help and CLI11's messages show them translated.
inline constexpr const char* kArgumentNames[] = {
    // TRANSLATORS: a positional argument's name (trenazher-bank import's source file).
    trNoop("source"),
    // TRANSLATORS: a positional argument's name (a question table).
    trNoop("table"),
    // TRANSLATORS: a positional argument's name (a bank folder or its question table).
    trNoop("bank"),
    // TRANSLATORS: a positional argument's name (trenazher-bank title's title of the bank).
    trNoop("title"),
    // TRANSLATORS: a positional argument's name (trenazher-bank recode's table to read).
    trNoop("in"),
    // TRANSLATORS: a positional argument's name (trenazher-bank recode's table to write).
    trNoop("out"),
    // TRANSLATORS: a positional argument's name, in capitals as the other placeholders.
    trNoop("BANK_FOLDER"),
    // TRANSLATORS: a positional argument's name, in capitals as the other placeholders.
    trNoop("CALL")};

// A positional argument's or an option's name in the user's language: a positional's own name,
// or a placeholder such as FILE, is translated; an option's (--output) stays as it is.
inline std::string shownName(const std::string& name) {
  for (const char* known : kArgumentNames) {
    if (name == known) return tr(known);
  }
  for (const char* label : kHelpLabels) {
    if (name == label) return tr(label);
  }
  return name;
}

// An option's type as CLI11 writes it (its name, then ":" and its check's description, as in
// "TEXT:{csv,json}" or "N:INT in [1 - 16]") in the user's language.
inline std::string shownType(const std::string& type) {
  const std::size_t colon = type.find(':');
  std::string name = type.substr(0, colon);
  for (const char* label : kHelpLabels) {
    if (name == label) name = tr(label);
  }
  if (colon == std::string::npos) return name;
  std::string check = type.substr(colon + 1);
  static const std::regex kRange("(INT|UINT|FLOAT) in \\[(.+) - (.+)\\]");
  std::smatch parts;
  if (std::regex_match(check, parts, kRange)) {
    const char* range = parts[1] == "FLOAT"  ? trNoop("FLOAT in [{1} - {2}]")
                        : parts[1] == "UINT" ? trNoop("UINT in [{1} - {2}]")
                                             : trNoop("INT in [{1} - {2}]");
    check = tr(range, parts[2].str(), parts[3].str());
  }
  return name + ":" + check;
}

// CLI11's help with its columns lined up by characters, not bytes, so that a Russian name or
// type ("ТЕКСТ") takes the room it shows in.
class CharacterColumnsFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool positional) const override {
    std::string opts = make_option_opts(option);
    // A type with a check ("TEXT:{csv,json}") is no label of its own: its parts are.
    const std::string type = option->get_type_name();
    const std::string written = " " + get_label(type);
    if (!type.empty() && opts.starts_with(written)) {
      opts = " " + shownType(type) + opts.substr(written.size());
    }
    return helpLine(make_option_name(option, positional) + opts, make_option_desc(option));
  }
  // A positional's name, in the usage line and the list of arguments alike.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    if (positional) return shownName(option->get_name(true, false));
    return CLI::Formatter::make_option_name(option, positional);
  }
  std::string make_subcommand(const CLI::App* command) const override {
    return helpLine(command->get_display_name(), command->get_description());
  }

 private:
  static std::size_t characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
  }
  std::string helpLine(const std::string& name, const std::string& description) const {
    const std::size_t width = get_column_width();
    std::string out = "  " + name;
    const std::size_t shown = characters(out);
    if (!description.empty()) {
      out += shown >= width ? "\n" + std::string(width, ' ') : std::string(width - shown, ' ');
      for (const char c : description) {
        out += c;
        if (c == '\n') out += std::string(width, ' ');
      }
    }
    return out + "\n";
  }
};

// A refused command line's message as CLI11 words it, in the user's language.
inline std::string parseErrorText(const std::string& what) {
  struct Form {
    const char* pattern;
    const char* text;
    std::size_t type = 0;  // the part that is an option's type, when one is
    unsigned names = 0;    // the parts that name an option or a positional, a bit each (1 << i)
  };
  constexpr unsigned k1 = 1U << 1, k2 = 1U << 2;
  static const Form kForms[] = {
      {"A subcommand is required", trNoop("A subcommand is required")},
      {"(.+) is required", trNoop("{1} is required"), 0, k1},
      {"The following argument was not expected: (.+)",
       trNoop("The following argument was not expected: {1}")},
      {"The following arguments were not expected: (.+)",
       trNoop("The following arguments were not expected: {1}")},
      {"(.+): Value (.+) not in range (.+) to (.+)",
       trNoop("{1}: Value {2} not in range {3} to {4}"), 0, k1},
      {"(.+): (.+) not in (\\{.*\\})", trNoop("{1}: {2} not in {3}"), 0, k1},
      {"(.+) requires (.+)", trNoop("{1} requires {2}"), 0, k1 | k2},
      {"(.+) excludes (.+)", trNoop("{1} excludes {2}"), 0, k1 | k2},
      {"Could not convert: (.+) = (.+)", trNoop("Could not convert: {1} = {2}")},
      {"(.+): Value (.+) could not be converted.*", trNoop("{1}: Value {2} could not be converted"),
       0, k1},
      {"(.+): Failed parsing (.+) as a (.+)", trNoop("{1}: Failed parsing {2} as a {3}"), 3, k1},
      {"(.+): ([0-9]+) required (.+) missing", trNoop("{1}: {2} required {3} missing"), 3, k1},
      {"(.+): At Most ([0-9]+) required but received ([0-9]+)",
       trNoop("{1}: At Most {2} required but received {3}"), 0, k1},
      {"(.+): At least ([0-9]+) required but received ([0-9]+)",
       trNoop("{1}: At least {2} required but received {3}"), 0, k1},
      {"Expected exactly ([0-9]+) arguments to (.+), got ([0-9]+)",
       trNoop("Expected exactly {1} arguments to {2}, got {3}"), 0, k2},
      {"Expected at least ([0-9]+) arguments to (.+), got ([0-9]+)",
       trNoop("Expected at least {1} arguments to {2}, got {3}"), 0, k2},
      {"(.+): too many inputs for a flag", trNoop("{1}: too many inputs for a flag"), 0, k1},
      {"(.+): Should be true/false or a number", trNoop("{1}: Should be true/false or a number"), 0,
       k1},
      {"The value (.+) is not an allowed value for (.+)",
       trNoop("The value {1} is not an allowed value for {2}"), 0, k2},
      {"(.+) was given a disallowed flag override",
       trNoop("{1} was given a disallowed flag override"), 0, k1},
  };
  for (const Form& form : kForms) {
    std::smatch parts;
    if (!std::regex_match(what, parts, std::regex(form.pattern))) continue;
    const auto part = [&](std::size_t i) {
      const std::string text = i < parts.size() ? parts[i].str() : "";
      if (i == form.type) return shownType(text);
      return (form.names >> i) & 1U ? shownName(text) : text;
    };
    return tr(form.text, part(1), part(2), part(3), part(4));
  }
  return what;
}

// The words of CLI11's --help in the user's language. Called before the options are added, for
// the group "Options" is given to each option as it is added.
inline void translateHelp(CLI::App& app) {
  app.formatter(std::make_shared<CharacterColumnsFormatter>());
  const auto formatter = app.get_formatter();
  for (const char* label : kHelpLabels) formatter->label(label, tr(label));
  app.option_defaults()->group(tr("Options"));
}

// Subcommands are listed under "Subcommands" unless told otherwise: after they are all added.
inline void translateSubcommandGroups(CLI::App& app) {
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    if (command->get_group() == "Subcommands") command->group(tr("Subcommands"));
    // A subcommand's own --help is given the group before the tool's defaults reach it.
    for (CLI::Option* option : command->get_options()) {
      if (option->get_group() == "Options") option->group(tr("Options"));
    }
    translateSubcommandGroups(*command);
  }
}

inline void addHelpAndVersion(CLI::App& app) {
  translateHelp(app);
  app.set_help_flag("-h,--help", tr("shows this text"));
  app.set_version_flag("--version", app.get_name() + " " + kVersion, tr("shows the version"));
}

// Empty when the tool goes on; otherwise the status to end with: 0 after --help or --version,
// `usageStatus` after a refused command line.
inline std::optional<int> parseOrExit(CLI::App& app, int argc, char** argv, int usageStatus) {
  translateSubcommandGroups(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& shown) {
    return app.exit(shown);
  } catch (const CLI::ParseError& error) {
    // The refused value is quoted as it was typed: escaped, so that it cannot act on the terminal.
    std::cerr << app.get_name() << ": "
              << base::shownMessage(tr("{1} (see --help)", parseErrorText(error.what()))) << '\n';
    return usageStatus;
  }
  return std::nullopt;
}

}  // namespace trenazher::tools
