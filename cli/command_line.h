#pragma once
// How every tool reads its command line with CLI11: --help and --version (the project's version)
// on each, and a refused command line (an unknown option, a missing value) ends the tool with
// the status the tool gives for wrong usage, after a message that names the tool.

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "base/messages.h"

#ifndef TRENAZHER_VERSION
#define TRENAZHER_VERSION "0"
#endif

namespace trenazher::tools {

// The words of CLI11's --help in the user's language. Called before the options are added, for
// the group "Options" is given to each option as it is added.
inline void translateHelp(CLI::App& app) {
  const auto formatter = app.get_formatter();
  for (const char* label :
       {trNoop("Usage"), trNoop("OPTIONS"), trNoop("SUBCOMMAND"), trNoop("SUBCOMMANDS"),
        trNoop("Positionals"), trNoop("REQUIRED"), trNoop("TEXT"), trNoop("INT"), trNoop("UINT"),
        trNoop("FLOAT"), trNoop("Needs"), trNoop("Excludes"), trNoop("Env")}) {
    formatter->label(label, tr(label));
  }
  app.option_defaults()->group(tr("Options"));
}

// Subcommands are listed under "Subcommands" unless told otherwise: after they are all added.
inline void translateSubcommandGroups(CLI::App& app) {
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    if (command->get_group() == "Subcommands") command->group(tr("Subcommands"));
    translateSubcommandGroups(*command);
  }
}

inline void addHelpAndVersion(CLI::App& app) {
  translateHelp(app);
  app.set_help_flag("-h,--help", tr("shows this text"));
  app.set_version_flag("--version", app.get_name() + " " TRENAZHER_VERSION,
                       tr("shows the version"));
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
    std::cerr << app.get_name() << ": " << tr("{1} (see --help)", error.what()) << '\n';
    return usageStatus;
  }
  return std::nullopt;
}

}  // namespace trenazher::tools
