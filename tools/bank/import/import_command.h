#pragma once
// `trenazher-bank import`: a source of any format made a table, as the command line and the web
// page's workshop run it. The format is --format's, else the source's name's (a .txt's text
// telling GIFT from Aiken); a CSV or JSON source's bank is checked as check would check it
// before it is written. Every line goes to an ImportOutput, so that both say the same.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tools/bank/import/bank_import.h"
#include "tools/bank/lms/lms_format.h"

namespace trenazher::bank {

// The exit statuses of import, as the manual page gives them.
enum ImportStatus : int {
  kImportDone = 0,
  kImportRefused = 1,     // nothing written: the source, or the check of its bank, found errors
  kImportWrongUsage = 2,  // the options are refused
  kImportOutputLost = 2,  // standard output cannot be written
  kImportSkipped = 3,     // from a learning platform: written, with questions skipped
  kImportFaultsKept = 4,  // --keep-faults: written, and the check of it found errors
};

// import's options.
struct ImportChoices {
  std::string format;  // csv, json, spreadsheet, moodle-xml, gift or aiken; empty: from the source
  bool force = false;
  bool keepFaults = false;
  bool strict = false;
  std::optional<std::string> separator;
  std::optional<std::string> encoding;
  std::optional<std::string> sheet;  // a spreadsheet's, by name or number
  bool keepVariants = false;
};

// Where import's lines go: the ones of standard output (the check's findings, the summary) and
// the messages of standard error.
class ImportOutput {
 public:
  virtual ~ImportOutput() = default;
  // A line of standard output, without its newline.
  virtual void line(std::string_view text) = 0;
  // Whether a line could not be written: the check then stops.
  virtual bool lost() const = 0;
  // A message of standard error; it may hold several lines.
  virtual void tell(const std::string& message) = 0;
  // Hands on every line; why they did not all arrive, if they did not.
  virtual Status flush() = 0;
};

// The format of a source: a CSV or JSON source, or a learning platform's questions.
struct ImportFormat {
  std::optional<SourceFormat> source;
  std::optional<LmsFormat> lms;
};

// The format import reads `source` in, given --format `formatName` (empty when not given), or
// why it cannot tell (the source's name is none it knows).
Result<ImportFormat> importFormatOf(const std::filesystem::path& source,
                                    const std::string& formatName);

// The options that say how a source is read, or why they cannot be (wrong usage).
Result<SourceOptions> importSourceOptions(const ImportChoices& choices);

// Imports `source` into `table`, dated `date`, telling `out` all it finds; the exit status.
int runImport(const std::filesystem::path& source, const ImportChoices& choices,
              const std::filesystem::path& table, TableDate date, ImportOutput& out);

}  // namespace trenazher::bank
