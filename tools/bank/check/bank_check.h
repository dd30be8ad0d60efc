#pragma once
// Everything in a question bank that would make a session go wrong, or that was damaged.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "question_table/dbf_reader.h"

namespace trenazher::bank {

enum class Severity { kError, kWarning };

struct Finding {
  Severity severity = Severity::kError;
  std::uint32_t record = 0;  // 0: the table as a whole
  std::string text;
};

struct CheckResult {
  std::vector<Finding> findings;
  Status read;               // failed when a record could not be read; the check stopped there
  std::size_t pictures = 0;  // the different question pictures the records name
};

// The table file that the trainer would open for `path` (a table, or a bank folder and so its
// QWEST.DBF): the name in its folder in any letter case, as the trainer finds QWEST.DBF; the
// reason when several files differ only in case.
Result<std::filesystem::path> findTable(const std::filesystem::path& path);

// Takes each finding as it is made; false stops the check.
using FindingReport = std::function<bool(const Finding&)>;

struct CheckSummary {
  Status read;               // failed when a record could not be read; the check stopped there
  std::size_t pictures = 0;  // the different question pictures the records name
  bool allPicturesCounted = true;  // false: at least `pictures`, the count stopped there
  bool stopped = false;            // the report asked to stop
};

// Looks at the table's layout and every record, and reports each finding as it comes, so that
// memory does not grow with the number of records or findings; pictures are looked for in
// `pictureFolder`.
CheckSummary checkBank(question_table::DbfReader& reader,
                       const std::filesystem::path& pictureFolder, const FindingReport& report);
// The same with every finding kept, for a small table.
CheckResult checkBank(question_table::DbfReader& reader,
                      const std::filesystem::path& pictureFolder);

// "QWEST.DBF: record 7: RNQ: 3, but the question has 2 variants",
// "QWEST.DBF: warning: record 2: deleted, but asked like any other"; or, for a record whose
// place in the source it was made of is `recordPlace`, the source named `tableName` in place of
// the table: "questions.csv: line 8 (record 7): RNQ: 3, ...".
std::string formatFinding(std::string_view tableName, const Finding& finding,
                          std::string_view recordPlace = {});

// The line after the findings: "QWEST.DBF: 5 records, 0 errors, 1 warning", or after an import
// (`afterImport`) "QWEST.DBF: 5 questions, 2 pictures, 0 errors, 1 warning".
std::string checkSummaryLine(std::string_view tableName, std::size_t records,
                             const CheckSummary& summary, std::size_t errors, std::size_t warnings,
                             bool afterImport);

// What a check found, told a line each.
struct CheckCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::string summary;  // checkSummaryLine's
};

// Checks the bank and gives each finding's line (formatFinding) to `tellLine` as it is made
// (false from it stops the check); the summary line is left to the caller. Fails when a record
// could not be read.
// `lineOf`, given, makes the finding's line in place of formatFinding.
Result<CheckCounts> checkAndCount(question_table::DbfReader& reader,
                                  const std::filesystem::path& pictureFolder,
                                  const std::function<bool(const std::string&)>& tellLine,
                                  bool afterImport,
                                  const std::function<std::string(const Finding&)>& lineOf = {});

// Why the first bytes of a file are no question picture for the 640 x 350 mode, or one that does
// not fit on the question screen at x 320, y 70; nothing when it is one that fits. `name` is
// how the reason names the file.
std::optional<std::string> questionPictureProblem(std::span<const std::uint8_t> head,
                                                  std::string_view name);

}  // namespace trenazher::bank
