#pragma once
// How every tool reads its command line with CLI11: --help and --version (the project's version)
// on each, and a refused command line (an unknown option, a missing value) ends the tool with
// the status the tool gives for wrong usage, after a message that names the tool.

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#ifndef TRENAZHER_VERSION
#define TRENAZHER_VERSION "0"
#endif

namespace trenazher::tools {

inline void addHelpAndVersion(CLI::App& app) {
  app.set_help_flag("-h,--help", "shows this text");
  app.set_version_flag("--version", app.get_name() + " " TRENAZHER_VERSION, "shows the version");
}

// Empty when the tool goes on; otherwise the status to end with: 0 after --help or --version,
// `usageStatus` after a refused command line.
inline std::optional<int> parseOrExit(CLI::App& app, int argc, char** argv, int usageStatus) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& shown) {
    return app.exit(shown);
  } catch (const CLI::ParseError& error) {
    std::cerr << app.get_name() << ": " << error.what() << " (see --help)\n";
    return usageStatus;
  }
  return std::nullopt;
}

}  // namespace trenazher::tools
