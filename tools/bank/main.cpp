// trenazher-bank: checks a question bank, exports it as CSV, JSON or a learning platform's format
// (Moodle XML, GIFT, Aiken), builds one from them, recodes one from another code page, packages
// it with the web trainer for a learning platform (SCORM).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "base/excerpt.h"
#include "base/messages.h"
#include "cli/command_line.h"
#include "platform/file/file_writes.h"
#include "platform/file/output_file.h"
#include "platform/guarded_main.h"
#include "question_table/dbf_reader.h"
#include "question_table/utf8_texts.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/export/bank_export.h"
#include "tools/bank/import/import_command.h"
#include "tools/bank/lms/lms_export.h"
#include "tools/bank/lms/lms_format.h"
#include "tools/bank/menu_title.h"
#include "tools/bank/preview/preview.h"
#include "tools/bank/scorm/scorm_command.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/recode.h"
#include "tools/bank/table/short_table.h"

namespace {

using namespace trenazher;

// The exit statuses, as the manual page gives them.
enum ExitStatus : int {
  kClean = 0,        // done; check: no errors (warnings allowed)
  kProblems = 1,     // check: errors found; import: the source or the table is refused
  // Three names share the value 2 and two share 1. The code picks the name that gives the reason
  // at the place it fails, but a script sees only the number, so it can't tell an unreadable table
  // from a refused command line.
  kUnreadable = 2,   // the table cannot be read
  kWrongUsage = 2,   // the command line is refused
  kSomeSkipped = 3,  // import from a learning platform: written, with questions skipped;
                     // export to one: written, with records left out
  kFaultsKept = bank::kImportFaultsKept,  // import --keep-faults: written with errors
  kCannotWrite = 2,                       // standard output cannot be written
  kOutOfMemory = 1,                       // memory ran out (any command)
};

// Each line of the message (import tells every problem of a source, one a line) as
// "trenazher-bank: ...", what it quotes escaped for the terminal; a table reader's reason, which
// it keeps in the trainer's English, in the user's language.
void tell(const std::string& message) {
  // The message is put into the user's language first and escaped after, as the reader's English
  // reason has to be recognised in its plain form. The loop below splits the escaped text.
  const std::string shown =
      base::shownMessage(question_table::tableMessageInUsersLanguage(message));
  // With "a\nb" (size 3) the pieces are 0 to 1 and 2 to 3, then start is 4 and the loop ends. The
  // <= lets an empty message still print one prefixed line, and a final line feed gives one more,
  // empty, line. The min turns "no line feed found" into the text's end.
  for (std::size_t start = 0; start <= shown.size();) {
    const std::size_t end = std::min(shown.find('\n', start), shown.size());
    std::cerr << "trenazher-bank: " << std::string_view(shown).substr(start, end - start) << "\n";
    start = end + 1;
  }
}

// Returns the status it is given, so that a caller can tell the reason and leave in one statement.
// The default is the table's failure, 2; commands whose help promises 1 for a failure must pass
// kProblems themselves.
int fail(const std::string& message, int status = kUnreadable) {
  tell(message);
  return status;
}

// Standard output that could not be written: told once, whatever else the command did, with
// status 2.
int outputLost() {
  platform::standardOutputLossTold() = true;
  return fail(tr("standard output: cannot write"), kCannotWrite);
}

// Checks the bank of the table at `given` and prints its findings, then a summary line:
// "QWEST.DBF: 5 records, 0 errors, 1 warning".
int runCheck(const std::filesystem::path& given) {
  const auto found = bank::findTable(given);
  if (!found) return fail(found.error().message());
  // path refers into found and reader into opened, so both results have to live until the function
  // returns.
  const std::filesystem::path& path = *found;
  auto opened = question_table::DbfReader::openFile(path);
  if (!opened) return fail(opened.error().message());
  question_table::DbfReader& reader = *opened;
  bank::FileOutput out(STDOUT_FILENO, "standard output");
  const auto counts = bank::checkAndCount(
      reader, platform::folderOf(path),
      [&](const std::string& line) {
        // The lines go through out's buffer. The answer tells the check whether there is still
        // somewhere to write: after a failed write, further findings would reach nobody.
        out.write(line + "\n");
        return !out.failed();
      },
      false);
  if (!counts) {
    (void)out.flush();
    return fail(counts.error().message());
  }
  out.write(counts->summary + "\n");
  // The flush comes before the verdict: until then lines may sit in the buffer, and a status of 0
  // or 1 would vouch for a report that never arrived. A lost report gives 2 even when errors were
  // counted.
  if (Status written = out.flush(); !written) return fail(written.error().message(), kCannotWrite);
  // Warnings do not change the status: 0 errors and 3 warnings end with 0.
  return counts->errors > 0 ? kProblems : kClean;
}

// Standard output is the table itself (`export T.DBF >> T.DBF`): the export would grow the
// table as it reads it.
bool outputIsTheTable(const std::filesystem::path& table) {
  // Compares the open descriptor, not a name: the shell opened the redirection before the program
  // started, so no output name is known here.
  return platform::isSameFile(STDOUT_FILENO, table);
}

// Everything that can refuse the export is settled before the first byte of output: the table
// opens, the output is another file, a short table is allowed, the code page is known. Warnings go
// to standard error through tell(), so that standard output holds nothing but the exported data.
int runExport(const std::filesystem::path& path, const std::string& format,
              const std::optional<std::string>& encoding, bool allowShort) {
  // Takes the table's own path; unlike check and preview, it does not look for a table in a folder
  // through findTable.
  auto opened = question_table::DbfReader::openFile(path);
  if (!opened) return fail(opened.error().message());
  question_table::DbfReader& reader = *opened;
  if (outputIsTheTable(path)) {
    return fail(
        reader.name() + ": " + tr("standard output is this very table; export it elsewhere"),
        kWrongUsage);
  }
  // A value here is the reason the table counts as cut short. Without --allow-short it ends the
  // export with status 2; with it the same reason becomes a warning and the export goes on with
  // the records reader.recordCount() gives.
  if (const auto cut = bank::shortTableReason(reader)) {
    if (!allowShort) {
      return fail(reader.name() + ": " +
                  tr("{1}: give --allow-short to export the {2} records it holds", *cut,
                     reader.recordCount()));
    }
    tell(tr("warning: {1}: {2}: exported are the {3} records it holds", reader.name(), *cut,
            reader.recordCount()));
  }
  const std::uint8_t mark = reader.header().codePageMark;
  const auto page = bank::pageOfTable(path, mark, encoding);
  if (!page) return fail(page.error().message());
  // A copy, because the look at the bytes below may replace it with UTF-8, while page keeps what
  // was first chosen and where that came from.
  bank::CodePage textPage = page->page;
  // An office program's dBASE table holds UTF-8 texts under mark 0 or 0xF0: told from the bytes.
  if (!encoding && !(page->page == bank::windows1251Page())) {
    auto utf8 = question_table::textsLookUtf8(reader);
    // The look reads the table's records, so it can fail like any other read; the export then
    // stops before anything is written.
    if (!utf8) return fail(utf8.error().message());
    if (*utf8) {
      textPage = bank::utf8Page();
      tell(
          tr("warning: {1}: the texts are UTF-8, as an office program saves a dBASE table, and "
             "are exported as such; the trainer shows CP866: run {2} to rewrite the table in "
             "CP866",
             reader.name(), bank::recodeCommand(reader.name(), "UTF-8")));
    }
  }
  // Warns only when the mark says something that led to no page. A mark of 0 names no page and
  // stays silent, and texts found to be UTF-8 have had their own warning above, which "read as
  // CP866" would contradict.
  if (page->source.empty() && mark != 0 && !textPage.isUtf8()) {
    tell(
        tr("warning: {1}: code page mark {2} is not known here; the texts are read as "
           "CP866 (give --encoding)",
           reader.name(), bank::hexByte(mark)));
  }
  // A name that is no platform's format falls through to the choice below, where anything but
  // "json" is written as CSV. The list of allowed words on --format keeps a misspelt name from
  // ending up there.
  if (const auto lmsFormat = bank::lmsFormatNamed(format)) {
    const bank::LmsExport result =
        bank::exportLms(reader, platform::folderOf(path), *lmsFormat, std::cout, textPage);
    // This export writes through std::cout, so it is flushed before the notes are told and the
    // outcome is kept for later. The order of the tests below decides which reason wins: the
    // export's own failure, then lost output, then records left out.
    const bool written = platform::flushStandardOutput();
    for (const std::string& note : result.notes) {
      tell(reader.name() + ": " + note);
    }
    if (!result.status) return fail(result.status.error().message());
    if (!written) return outputLost();
    // Notes alone do not raise the status: an export with five notes and no record left out ends
    // with 0, one with a single record left out with 3.
    return result.leftOut > 0 ? kSomeSkipped : kClean;
  }
  // Made only after the platform formats have returned: it has a buffer of its own on the same
  // descriptor as std::cout, and output sent through both could arrive out of order.
  bank::FileOutput out(STDOUT_FILENO, "standard output");
  const Status exported = format == "json" ? bank::exportJson(reader, out, textPage)
                                           : bank::exportCsv(reader, out, textPage);
  // The exporters give one status for reading and writing alike; out.failed() tells which side
  // broke.
  if (!exported) return fail(exported.error().message(), out.failed() ? kCannotWrite : kUnreadable);
  return kClean;
}

int runPreview(const std::filesystem::path& given, const bank::PreviewOptions& options) {
  // Equal means both are empty or both are given, and each is refused: exactly one output must be
  // named. With a sheet "a.png" and no pages folder the test is false == true, and the preview
  // goes on.
  if (options.sheet.empty() == options.pages.empty()) {
    return fail(tr("preview: give -o SHEET.png or --pages FOLDER (see --help)"), kWrongUsage);
  }
  const auto found = bank::findTable(given);
  // A missing table is status 1 here, where check gives 2: preview keeps 2 for wrong usage alone.
  if (!found) return fail(found.error().message(), kProblems);
  const auto written = bank::writePreview(platform::folderOf(*found), *found, options);
  if (!written) return fail(written.error().message(), kProblems);
  // The names of the files written go to standard output, one a line, so that another command can
  // take them.
  for (const std::filesystem::path& file : *written) std::cout << file.string() << '\n';
  return kClean;
}

// The local calendar date, for the table that import writes. std::tm counts years from 1900 and
// months from 0, so tm_year 100 with tm_mon 0 becomes year 2000, month 1; the day already counts
// from 1.
bank::TableDate today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Every refusal of recodeFile, an unreadable table included, ends with 1 as recode's help says. On
// success the value it returns is the report to print.
int runRecode(const std::filesystem::path& in, const std::filesystem::path& out,
              const std::optional<std::string>& from, bool force, bool allowShort) {
  const auto done = bank::recodeFile(in, out, from, force, allowShort);
  if (!done) return fail(done.error().message(), kProblems);
  std::cout << *done << "\n";
  return kClean;
}

// import's lines: standard output's through one buffer, standard error's as tell() says them.
class StandardImportOutput final : public bank::ImportOutput {
 public:
  void line(std::string_view text) override {
    // The text and its line feed are two writes into one buffer, so they need not reach the system
    // separately.
    out_.write(text);
    out_.write("\n");
  }
  bool lost() const override { return out_.failed(); }
  // The leading :: is needed: inside the class the plain name means this method, which would then
  // call itself without end.
  void tell(const std::string& message) override { ::tell(message); }
  Status flush() override { return out_.flush(); }

 private:
  bank::FileOutput out_{STDOUT_FILENO, "standard output"};
};

// The bank's function of the same name does the work and its result goes out unchanged as the exit
// status, which is why kFaultsKept takes its value from the bank's constant. The date is passed
// in, so the import itself need not ask the clock.
int runImport(const std::filesystem::path& source, const bank::ImportChoices& choices,
              const std::filesystem::path& table) {
  StandardImportOutput out;
  return bank::runImport(source, choices, table, today(), out);
}

// Only marked for translation here; tr() is called on it where the footer is set, once the program
// runs. It is a raw string, so its quotes need no escaping and its line breaks appear in the help
// as they stand.
constexpr const char* kImportLayout = trNoop(R"(
The source is UTF-8 (or as --encoding says); every text must have a CP866 form, but a word
processor's « » „ “ ” ‘ ’ — – … and no-break space become " ' - ... and a space (--strict
refuses them). A question bank needs only the fields it uses: the others are added blank.
CSV (RFC 4180): the first row names the fields, a cell each, as NAME[:TYPE[:LENGTH[:DECIMALS]]],
e.g. QWEST1:C:78 or RNQ:N:1; every other row is a record. Cells are separated by commas, or
semicolons as a spreadsheet in a Russian locale writes them (found from the header row). JSON: {"fields": [{"name": "QWEST1",
"type": "C", "length": 78}, ...], "records": [{"QWEST1": "...", "RNQ": 1}, ...]}, "fields" being
optional. A field without a type is C (RNQ: N); without a length, as long as its longest value.
A line of the screen (QWEST1 to ANSW5) is as long as its longest value when that is longer than
its header gives. A spreadsheet (.xlsx, .ods) is read as the CSV saved from its sheet would be:
its first row names the fields. Every problem of the source is told, the first 20 with line and
column.)");

// Declares the variables of every subcommand, binds the options to them, parses once and then runs
// the one subcommand given. The options keep references to these variables, so they must stay in
// scope until the parse is over, and their starting values serve as the defaults.
int run(int argc, char** argv) {
  CLI::App app{
      tr("Checks, exports, builds and recodes trenazher question banks (dBASE III tables)."),
      "trenazher-bank"};
  tools::addHelpAndVersion(app);
  // Exactly one subcommand: none or two are refused by the parser. The dispatch at the end relies
  // on this.
  app.require_subcommand(1);

  // The current folder when no bank is named. capture_default_str() copies the value into the help
  // at the moment it is called, so the value must be set before that.
  std::string checkTable = ".";
  CLI::App* check = app.add_subcommand(
      "check",
      tr("Reports, one line each, everything in the bank that would make a session go wrong or "
         "show wrongly on the screen: variant lines a picture covers, pictures that reach the "
         "prompt, damaged or missing pictures and tren.pic. "
         "Exit status: 0 clean (warnings allowed), 1 errors, 2 the table cannot be read or "
         "standard output cannot be written."));
  check
      ->add_option("bank", checkTable,
                   tr("the bank folder, or its question table (QWEST.DBF in any letter case)"))
      ->capture_default_str();

  std::string exportFormat = "csv";
  std::string exportTable;
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      tr("Writes every record to standard output, in UTF-8: with every field as CSV or JSON, or as "
         "a single-answer multiple-choice question for a learning platform's question bank "
         "(Moodle XML with the pictures, GIFT, Aiken); what a format cannot keep is said on "
         "standard error, and a record that a platform would not take as it is (its RNQ names "
         "none of its variants, say) is left out and named. Exit status: 0, 2 when the table "
         "cannot be read or standard output cannot be written, 3 exported with records left "
         "out."));
  exportCommand->add_option("--format", exportFormat, tr("csv, json, moodle-xml, gift or aiken"))
      ->check(CLI::IsMember({"csv", "json", "moodle-xml", "gift", "aiken"}))
      ->capture_default_str();
  // Stays empty when the option is absent, and runExport needs that difference: a default of
  // "CP866" here would silence the table's code page mark and the look for UTF-8 texts.
  std::optional<std::string> exportEncoding;
  exportCommand->add_option("--encoding", exportEncoding,
                            tr("the code page of the texts, e.g. CP1251 or 866 (default: as the "
                               "table's code page mark says, or where that is 0 its .cpg file; "
                               "else CP866)"));
  exportCommand->add_option("table", exportTable, tr("the question table"))->required();
  bool exportAllowShort = false;
  exportCommand->add_flag("--allow-short", exportAllowShort,
                          tr("export a table cut short (its header counts more records than it "
                             "holds): the records it holds, with a warning"));

  bool recodeForce = false;
  std::optional<std::string> recodeFrom;
  std::string recodeIn;
  std::string recodeOut;
  CLI::App* recodeCommand = app.add_subcommand(
      "recode",
      tr("Writes the table with the texts of its character fields in CP866, the code page the "
         "trainer shows, and the CP866 mark (0x26); every other byte stays as it was. Exit status: "
         "0, or 1 when the table cannot be read, holds a character that CP866 lacks, or cannot be "
         "written."));
  recodeCommand->add_flag("--force", recodeForce, tr("replace OUT if it exists (IN itself too)"));
  recodeCommand->add_option(
      "--from", recodeFrom,
      tr("the code page of IN's texts, or UTF-8 for a table an office program saved "
         "(default: as for export)"));
  bool recodeAllowShort = false;
  recodeCommand->add_flag("--allow-short", recodeAllowShort,
                          tr("recode a table cut short (its header counts more records than it "
                             "holds): the records it holds, the header counting them"));
  // Positional arguments are filled in the order they are added, so "in" has to come before "out";
  // swapped, the command would take the table to read as the one to write.
  recodeCommand->add_option("in", recodeIn, tr("the table to read"))->required();
  recodeCommand->add_option("out", recodeOut, tr("the table to write"))->required();

  // The options write straight into this struct, which goes to the import whole; a new choice
  // needs a field there and an option here, but no change to runImport's parameters.
  bank::ImportChoices importChoices;
  std::string importSource;
  std::string importTable;
  CLI::App* importCommand = app.add_subcommand(
      "import",
      tr("Builds a dBASE III table in CP866 from a CSV or JSON source, such as export writes, a "
         "spreadsheet (.xlsx, .ods), or "
         "from a learning platform's questions (Moodle XML, GIFT, Aiken): each single-answer "
         "multiple-choice question with 2 or 3 answers becomes a record laid out for the screen, "
         "a Moodle XML picture a question picture beside the table; everything else is skipped "
         "and listed. Before a CSV or JSON source's table is written it is checked as check "
         "would check it. Exit status: 0 done, 1 nothing written (the source or the check found "
         "errors), 2 wrong usage, 3 written with questions skipped, 4 written with errors "
         "(--keep-faults)."));
  importCommand->add_flag("--force", importChoices.force, tr("replace the table if it exists"));
  importCommand->add_flag(
      "--strict", importChoices.strict,
      tr("CSV, JSON: refuse a word processor's typography (« » „ “ ” ‘ ’ — – … and the no-break "
         "space) instead of writing its plain form"));
  importCommand->add_flag("--keep-faults", importChoices.keepFaults,
                          tr("write a question bank even with a blank RNQ, an RNQ that is none of "
                             "the question's variants, a line wider than the screen or anything "
                             "else the check names an error (exit status 4 then)"));
  // The list of allowed values is applied only to a value that is given, so leaving the option out
  // still lets the header row decide.
  importCommand
      ->add_option("--separator", importChoices.separator,
                   tr("CSV: the character between cells, ',' or ';' (default: the one the header "
                      "row uses)"))
      ->check(CLI::IsMember({",", ";"}));
  importCommand->add_option("--encoding", importChoices.encoding,
                            tr("CSV, JSON: the source's code page, e.g. CP1251 or CP866 (default: "
                               "UTF-8)"));
  importCommand
      ->add_option(
          "--format", importChoices.format,
          tr("csv, json, spreadsheet, moodle-xml, gift or aiken (default: from the source's name: "
             ".csv, .json, .xlsx, .ods, .xml, .gift, .txt; a spreadsheet from its content too)"))
      ->check(CLI::IsMember({"csv", "json", "spreadsheet", "moodle-xml", "gift", "aiken"}));
  importCommand->add_flag("--keep-variants", importChoices.keepVariants,
                          tr("CSV, JSON, spreadsheets: keep a variant's first line that does not "
                             "begin with its number (\"1. \") as written, instead of giving it "
                             "the number"));
  importCommand->add_option("--sheet", importChoices.sheet,
                            tr("a spreadsheet's sheet to read, by its name or its number from 1 "
                               "(default: the first)"));
  importCommand->add_option("source", importSource, tr("the source"))->required();
  importCommand->add_option("table", importTable, tr("the table to write"))->required();
  importCommand->footer(tr(kImportLayout));

  bank::ScormChoices scormChoices;
  CLI::App* scormCommand = app.add_subcommand(
      "scorm",
      tr("Packages the bank with the web trainer as a SCORM package, one activity for a learning "
         "platform (Moodle: add an activity, SCORM package): each test's score, pass or fail and "
         "every answer go to the platform's gradebook. The bank is checked first; a bank with "
         "errors is refused. Exit status: 0 written, 1 refused or not written, 2 wrong usage or "
         "the bank cannot be read."));
  scormCommand
      ->add_option("bank", scormChoices.bank,
                   tr("the bank folder, or its question table (QWEST.DBF in any letter case)"))
      ->capture_default_str();
  scormCommand->add_option("-o,--output", scormChoices.out, tr("the package to write (a .zip)"))
      ->required();
  scormCommand->add_option("--standard", scormChoices.standard, tr("1.2 or 2004 (4th edition)"))
      ->check(CLI::IsMember({"1.2", "2004"}))
      ->capture_default_str();
  scormCommand->add_option("--title", scormChoices.title,
                           tr("the activity's name (default: the bank folder's name); for a bank "
                              "without its own tren.pic, also the title its menu screen is drawn "
                              "with (needed then)"));
  scormCommand->add_option("--subtitle", scormChoices.subtitle,
                           tr("the line under the title on a menu screen drawn from --title"));
  scormCommand
      ->add_option("--mastery", scormChoices.mastery,
                   tr("the pass mark: right answers as a percentage of the questions asked"))
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  scormCommand->add_option("--page", scormChoices.page,
                           tr("the web page to put in: its index.html (default: the one installed "
                              "with the tools, or the build tree's after scripts/web build)"));
  scormCommand->add_flag("--designed", scormChoices.designed,
                         tr("the trainer's own run, as it is without lesson options (default: a "
                            "lesson: the menu waits for the student, a test asks each question "
                            "once, from record 1)"));
  scormCommand->add_flag("--force", scormChoices.force, tr("replace the package if it exists"));

  std::string titleText;
  std::string titleSubtitle;
  std::string titleBank = ".";
  bool titleForce = false;
  CLI::App* titleCommand = app.add_subcommand(
      "title",
      tr("Draws the bank's menu screen, tren.pic, from its title: the title large across the "
         "middle of the screen, the subtitle under it, the menu items' names beside their frames, "
         "as the bundled bank's screen is drawn. Exit status: 0 written, 1 not written, 2 wrong "
         "usage."));
  // The title comes before the bank, so a single argument is taken as the title and tren.pic goes
  // into the current folder.
  titleCommand->add_option("title", titleText, tr("the bank's title"))->required();
  titleCommand->add_option("bank", titleBank, tr("the bank folder to write tren.pic into"))
      ->capture_default_str();
  titleCommand->add_option("--subtitle", titleSubtitle,
                           tr("a line under the title: the subject, the class"));
  titleCommand->add_flag("--force", titleForce, tr("replace the bank's tren.pic if it exists"));

  std::string previewTable = ".";
  bank::PreviewOptions previewOptions;
  // Kept as plain strings, apart from previewOptions, until the parse is over and empty names have
  // been refused; only then are they copied into it.
  std::string previewSheet;
  std::string previewPages;
  CLI::App* previewCommand = app.add_subcommand(
      "preview",
      tr("Draws every record's question screen as the trainer shows it (its own training "
         "session, on the headless platform) onto a contact sheet: rows of four screens in the "
         "monitor's 4:3 shape, each with its record number and what check says of the record; "
         "a bank of more than 40 records gets pages of 40 (SHEET-001.png, ...). With --pages, one "
         "PNG a record instead. Exit status: 0 written, 1 not written, 2 wrong usage."));
  previewCommand
      ->add_option("bank", previewTable,
                   tr("the bank folder, or its question table (QWEST.DBF in any letter case)"))
      ->capture_default_str();
  previewCommand->add_option("-o,--output", previewSheet, tr("the contact sheet to write (PNG)"))
      ->type_name("SHEET.png");
  previewCommand
      ->add_option("--pages", previewPages,
                   tr("write each record's screen as a PNG of its own (001.png, ...) into this "
                      "folder instead"))
      ->type_name("DIR");
  previewCommand->add_flag("--force", previewOptions.replace, tr("replace files that exist"));

  // A value means the program ends here with that status, as after help or a refused command line.
  // Before this line the bound variables hold only their defaults.
  if (auto status = tools::parseOrExit(app, argc, argv, kWrongUsage)) return *status;

  if (check->parsed()) return runCheck(checkTable);
  if (exportCommand->parsed()) {
    return runExport(exportTable, exportFormat, exportEncoding, exportAllowShort);
  }
  if (recodeCommand->parsed()) {
    return runRecode(recodeIn, recodeOut, recodeFrom, recodeForce, recodeAllowShort);
  }
  if (previewCommand->parsed()) {
    // An empty name looks like an absent option once it is in previewOptions. With -o "" --pages
    // shots, runPreview would see one output and quietly ignore the other, so the options
    // themselves are asked here.
    for (const char* option : {"-o", "--pages"}) {
      const CLI::Option* given = previewCommand->get_option(option);
      // The count comes first: an option that was not given has no text either and must not be
      // refused.
      if (given->count() > 0 && given->as<std::string>().empty()) {
        return fail(tr("{1}: the output's name is empty", given->get_name()), kWrongUsage);
      }
    }
    previewOptions.sheet = previewSheet;
    previewOptions.pages = previewPages;
    return runPreview(previewTable, previewOptions);
  }
  if (scormCommand->parsed()) return bank::runScorm(scormChoices, std::cout, std::cerr);
  if (titleCommand->parsed()) {
    // The names in braces are what a refused text is reported under, so that the user sees which
    // argument to change: the title or the subtitle.
    const Status written = bank::writeMenuScreen(
        titleBank, titleText, titleSubtitle, {tools::shownName("title"), "--subtitle"}, titleForce);
    return written ? kClean : fail(written.error().message(), kProblems);
  }
  // Import is what remains, as one subcommand is certain and the other six have returned. A new
  // subcommand needs its branch above this line, or it would run as an import.
  return runImport(importSource, importChoices, importTable);
}

}  // namespace

// Whatever went to std::cout (help, recode's report) must have arrived, as all else does.
int main(int argc, char** argv) {
  // Output that cannot be written, like a table that cannot be read, ends with status 2; memory
  // that runs out is a failure, 1, as in every program.
  return platform::guardedMain("trenazher-bank", {kOutOfMemory, kCannotWrite},
                               [&] { return run(argc, argv); });
}
