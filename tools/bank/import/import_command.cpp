#include "tools/bank/import/import_command.h"

#include <cstdint>
#include <span>

#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/lms/lms_import.h"
#include "tools/bank/sources/zip_reader.h"

namespace trenazher::bank {
namespace {

// Hands back the status it was given, so that a caller can report and leave in a single return.
int fail(ImportOutput& out, const std::string& message, int status) {
  out.tell(message);
  return status;
}

// The first bytes of a regular file, for telling its format; nothing when it cannot be read
// (the import then says why).
std::optional<std::string> sourceHead(const std::filesystem::path& source) {
  auto file = platform::InputFile::open(source);
  if (!file) return std::nullopt;
  std::string head(kLmsFormatHeadBytes, '\0');
  std::size_t filled = 0;
  // A read may give fewer bytes than asked for, so reading goes on until the head is full or a
  // read of 0 marks the end of the file.
  while (filled < head.size()) {
    auto got = file->readSome(
        std::span(reinterpret_cast<std::uint8_t*>(head.data()) + filled, head.size() - filled));
    if (!got) return std::nullopt;
    if (*got == 0) break;
    filled += *got;
  }
  // A source shorter than the head would otherwise keep its NUL padding, which the format test
  // would take for text.
  head.resize(filled);
  return head;
}

// Notices about single questions go to the messages as they come up; only the summary is a line of
// standard output. `page` may be null, when no encoding was chosen.
int importFromLms(const std::filesystem::path& source, LmsFormat format,
                  const std::filesystem::path& table, bool force, TableDate date,
                  const CodePage* page, ImportOutput& out) {
  const auto tellSkipped = [&](const SkippedQuestion& skipped) {
    out.tell(skippedLine(source, skipped));
  };
  const auto tellNotKept = [&](const SkippedQuestion& lost) {
    out.tell(tr("{1}: line {2}: '{3}' is imported without {4}", source.string(), lost.line,
                lost.name, lost.reason));
  };
  const LmsImport result =
      importLms(source, format, table, force, date, tellSkipped, page, tellNotKept);
  if (!result.status) return fail(out, result.status.error().message(), kImportRefused);
  out.line(lmsImportSummary(table, result));
  // The table is written; a summary that is lost is told all the same, over the skipped ones.
  if (Status written = out.flush(); !written) {
    return fail(out, written.error().message(), kImportOutputLost);
  }
  return result.skipped == 0 ? kImportDone : kImportSkipped;
}

}  // namespace

Result<ImportFormat> importFormatOf(const std::filesystem::path& source,
                                    const std::string& formatName) {
  ImportFormat format;
  // A spreadsheet is a zip archive, whatever its name says (a CSV saved as .xlsx is refused as a
  // spreadsheet, and so named, rather than read as text in some code page).
  if (formatName == "spreadsheet" ||
      (formatName.empty() && formatOfSource(source) == SourceFormat::kSpreadsheet)) {
    format.source = SourceFormat::kSpreadsheet;
    return format;
  }
  if (formatName.empty()) {
    if (auto head = sourceHead(source); head && looksLikeZip(*head)) {
      format.source = SourceFormat::kSpreadsheet;
      return format;
    }
  }
  format.lms = lmsFormatNamed(formatName);
  if (formatName.empty()) format.lms = lmsFormatOfSource(source);
  // The platform exports GIFT as .txt too: there the text decides.
  if (formatName.empty() && format.lms == LmsFormat::kAiken) {
    if (auto head = sourceHead(source)) {
      if (auto shown = lmsFormatOfText(*head)) format.lms = shown;
    }
  }
  if (format.lms) return format;
  if (formatName == "csv") format.source = SourceFormat::kCsv;
  if (formatName == "json") format.source = SourceFormat::kJson;
  if (!format.source) format.source = formatOfSource(source);
  if (!format.source) {
    return failure("", tr("{1}: the name ends in none of .csv, .json, .xlsx, .ods, .xml, .gift, "
                          ".txt; give --format",
                          source.string()));
  }
  return format;
}

Result<SourceOptions> importSourceOptions(const ImportChoices& choices) {
  auto options =
      sourceOptionsOf(choices.encoding, choices.separator, choices.keepFaults, choices.strict);
  if (options) {
    options->sheet = choices.sheet;
    options->keepVariants = choices.keepVariants;
  }
  return options;
}

int runImport(const std::filesystem::path& source, const ImportChoices& choices,
              const std::filesystem::path& table, TableDate date, ImportOutput& out) {
  const auto format = importFormatOf(source, choices.format);
  if (!format) return fail(out, format.error().message(), kImportRefused);
  const auto options = importSourceOptions(choices);
  if (!options) return fail(out, options.error().message(), kImportWrongUsage);
  if (format->source == SourceFormat::kSpreadsheet) {
    if (choices.encoding) {
      return fail(out,
                  tr("{1}: a spreadsheet holds its texts in Unicode", optionWord("--encoding")),
                  kImportWrongUsage);
    }
    if (choices.separator) {
      return fail(out, tr("{1}: a spreadsheet has no separator", optionWord("--separator")),
                  kImportWrongUsage);
    }
  } else if (choices.sheet) {
    return fail(out, tr("--sheet: only a spreadsheet (.xlsx, .ods) has sheets"), kImportWrongUsage);
  }
  if (format->lms) {
    if (options->page && *format->lms == LmsFormat::kMoodleXml) {
      return fail(out,
                  tr("{1}: a Moodle XML file names its own encoding", optionWord("--encoding")),
                  kImportWrongUsage);
    }
    return importFromLms(source, *format->lms, table, choices.force, date,
                         options->page ? &*options->page : nullptr, out);
  }
  // The bank is checked as check would check it before it is written: with an error it is
  // not written (--keep-faults writes it, with a status of its own), and the summary says so.
  int status = kImportDone;
  std::optional<CheckCounts> checked;
  std::optional<Error> checkFailed;
  ImportReport report;
  const TableVet vet = [&](question_table::DbfReader& reader) {
    // What the import did besides taking the source as it stands comes first.
    for (const std::string& line : importReportLines(table.string(), report)) out.line(line);
    // A record's findings are told where the record stands in the source, as the source's
    // own problems are: "questions.csv: line 8 (record 7): ...".
    const auto lineOf = [&](const Finding& finding) {
      if (finding.record == 0 || finding.record > report.recordLines.size()) {
        return formatFinding(reader.name(), finding);
      }
      const std::uint32_t at = report.recordLines[finding.record - 1];
      return formatFinding(source.string(), finding,
                           report.sheetRows ? tr("row {1} (record {2})", at, finding.record)
                                            : tr("line {1} (record {2})", at, finding.record));
    };
    auto counts = checkAndCount(
        reader, platform::folderOf(table),
        [&](const std::string& line) {
          out.line(line);
          return !out.lost();
        },
        true, lineOf);
    if (!counts) {
      checkFailed = counts.error();
      return false;
    }
    checked = std::move(*counts);
    if (checked->errors == 0) return true;
    status = choices.keepFaults ? kImportFaultsKept : kImportRefused;
    return choices.keepFaults;
  };
  const Status imported =
      importBank(source, *format->source, table, choices.force, date, *options, vet, &report);
  if (!imported) {
    (void)out.flush();
    return fail(out, imported.error().message(), kImportRefused);
  }
  if (checkFailed) {
    (void)out.flush();
    return fail(out, checkFailed->message(), kImportRefused);
  }
  std::string summary = checked->summary;
  if (status == kImportRefused) {
    summary += "; " + tr("not written: mend the errors, or give {1} to write it as it is",
                         optionWord("--keep-faults"));
  } else if (status == kImportFaultsKept) {
    summary += "; " + tr("written with its errors ({1})", optionWord("--keep-faults"));
  }
  out.line(summary);
  if (Status written = out.flush(); !written) {
    return fail(out, written.error().message(), kImportOutputLost);
  }
  return status;
}

}  // namespace trenazher::bank
