// trenazher-bank: checks a question bank, exports it as CSV or JSON, builds one from them.
#include <CLI/CLI.hpp>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/question_table/dbf_reader.h"
#include "tools/bank/bank_check.h"
#include "tools/bank/bank_export.h"
#include "tools/bank/bank_import.h"

namespace {

using namespace trenazher;

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUnreadable = 2;

int fail(const std::string& message, int status = kUnreadable) {
  std::cerr << "trenazher-bank: " << message << "\n";
  return status;
}

int runCheck(const std::filesystem::path& given) {
  const auto found = bank::findTable(given);
  if (!found) return fail(found.error().message());
  const std::filesystem::path& path = *found;
  auto opened = app::DbfReader::openFile(path);
  if (!opened) return fail(opened.error().message());
  app::DbfReader& reader = *opened;
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const bank::CheckResult result = bank::checkBank(reader, folder);
  int errors = 0;
  int warnings = 0;
  for (const bank::Finding& finding : result.findings) {
    std::cout << bank::formatFinding(reader.name(), finding) << "\n";
    (finding.severity == bank::Severity::kError ? errors : warnings) += 1;
  }
  if (!result.read) return fail(result.read.error().message());
  std::cout << reader.name() << ": " << reader.recordCount()
            << (reader.recordCount() == 1 ? " record, " : " records, ") << errors
            << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning" : " warnings") << "\n";
  return errors > 0 ? kProblems : kClean;
}

int runExport(const std::filesystem::path& path, const std::string& format) {
  auto opened = app::DbfReader::openFile(path);
  if (!opened) return fail(opened.error().message());
  app::DbfReader& reader = *opened;
  const Status exported =
      format == "json" ? bank::exportJson(reader, std::cout) : bank::exportCsv(reader, std::cout);
  std::cout.flush();
  if (!exported) return fail(exported.error().message());
  if (!std::cout) return fail("standard output: cannot write");
  return kClean;
}

bank::TableDate today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int runImport(const std::filesystem::path& source, const std::string& formatName,
              const std::filesystem::path& table, bool force) {
  std::optional<bank::SourceFormat> format;
  if (formatName == "csv") format = bank::SourceFormat::kCsv;
  if (formatName == "json") format = bank::SourceFormat::kJson;
  if (!format) format = bank::formatOfSource(source);
  if (!format) {
    return fail(source.string() + ": the name ends neither in .csv nor in .json; give --format",
                kProblems);
  }
  if (auto error = bank::importBank(source, *format, table, force, today())) {
    return fail(*error, kProblems);
  }
  return kClean;
}

constexpr const char* kImportLayout = R"(
The source is UTF-8; every text must have a CP866 form.
CSV (RFC 4180): the first row names the fields, a cell each, as NAME[:TYPE[:LENGTH[:DECIMALS]]],
e.g. QWEST1:C:78 or RNQ:N:1; every other row is a record. JSON: {"fields": [{"name": "QWEST1",
"type": "C", "length": 78}, ...], "records": [{"QWEST1": "...", "RNQ": 1}, ...]}, "fields" being
optional. A field without a type is C (RNQ: N); without a length, as long as its longest value.)";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks, exports and builds trenazher question banks (dBASE III tables).",
               "trenazher-bank"};
  app.require_subcommand(1);

  std::string checkTable = "QWEST.DBF";
  CLI::App* check = app.add_subcommand(
      "check",
      "Reports, one line each, everything in the bank that would make a session go wrong. "
      "Exit status: 0 clean (warnings allowed), 1 errors, 2 the table cannot be read.");
  check->add_option("table", checkTable, "The question table")->capture_default_str();

  std::string exportFormat = "csv";
  std::string exportTable;
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Writes every record with every field to standard output, in UTF-8. Exit status: 0, or 2 "
      "when the table cannot be read.");
  exportCommand->add_option("--format", exportFormat, "csv or json")
      ->check(CLI::IsMember({"csv", "json"}))
      ->capture_default_str();
  exportCommand->add_option("table", exportTable, "The question table")->required();

  bool force = false;
  std::string importFormat;
  std::string importSource;
  std::string importTable;
  CLI::App* importCommand = app.add_subcommand(
      "import",
      "Builds a dBASE III table in CP866 from a CSV or JSON source, such as export "
      "writes.");
  importCommand->add_flag("--force", force, "Replace the table if it exists");
  importCommand
      ->add_option("--format", importFormat, "csv or json (default: from the source's name)")
      ->check(CLI::IsMember({"csv", "json"}));
  importCommand->add_option("source", importSource, "The CSV or JSON source")->required();
  importCommand->add_option("table", importTable, "The table to write")->required();
  importCommand->footer(kImportLayout);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "trenazher-bank: " << error.what() << "\n"
              << "Run trenazher-bank --help for more information.\n";
    return kUnreadable;
  }

  if (check->parsed()) return runCheck(checkTable);
  if (exportCommand->parsed()) return runExport(exportTable, exportFormat);
  return runImport(importSource, importFormat, importTable, force);
}
