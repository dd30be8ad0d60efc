#include "tools/bank/scorm/scorm_command.h"

#include <unistd.h>

#include <array>
#include <ctime>
#include <ostream>
#include <system_error>

#include "base/excerpt.h"
#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/menu_title.h"

#ifndef TRENAZHER_WEB_PAGE_DIR
#define TRENAZHER_WEB_PAGE_DIR ""
#endif

namespace trenazher::bank {
namespace {

constexpr int kWritten = 0, kRefused = 1, kUnusable = 2;

// A folder counts as a page only when each file of kPageFiles is there as a regular file. A file
// that can't be examined counts as absent, since the error code overload gives false instead of
// throwing.
bool isPage(const std::filesystem::path& folder) {
  std::error_code error;
  for (const std::string_view file : scorm::kPageFiles) {
    if (!std::filesystem::is_regular_file(folder / file, error)) return false;
  }
  return true;
}

// Linux gives the running program as a symbolic link under /proc. The path is empty when the link
// can't be read, and the caller takes that as nowhere left to look.
std::filesystem::path runningProgram() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

scorm::ZipTime now() {
  const std::time_t time = std::time(nullptr);
  std::tm local{};
  localtime_r(&time, &local);
  // std::tm counts years from 1900 and months from 0, so a tm_year of 124 and a tm_mon of 0 become
  // 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string folderName(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(folder, error);
  if (error) full = folder;
  // The default bank "." has no name of its own. From /data/bank it becomes /data/bank/. and then
  // /data/bank/ when normalized; the trailing slash leaves no file name, so the parent is taken
  // and the title is "bank".
  full = full.lexically_normal();
  if (!full.has_filename()) full = full.parent_path();
  return full.filename().string();
}

}  // namespace

std::optional<std::filesystem::path> defaultPage() {
  const std::filesystem::path installed = TRENAZHER_WEB_PAGE_DIR;
  if (!installed.empty() && isPage(installed)) return installed / "index.html";
  const std::filesystem::path program = runningProgram();
  if (program.empty()) return std::nullopt;
  // Installed beside the program elsewhere than its configured prefix: bin/../share.
  const std::filesystem::path beside = program.parent_path().parent_path() / "share/trenazher/web";
  if (isPage(beside)) return beside / "index.html";
  std::filesystem::path folder = program.parent_path();
  // Looks for a web folder in the program's own folder and then in those above it, six at most,
  // stopping at the root. For /src/build/tools/app the second try is /src/build/web.
  for (int up = 0; up < 6 && folder.has_relative_path(); ++up, folder = folder.parent_path()) {
    if (isPage(folder / "web")) return folder / "web/index.html";
  }
  return std::nullopt;
}

int runScorm(const ScormChoices& choices, std::ostream& out, std::ostream& errors) {
  // What a message quotes of the bank or the command line is escaped for the terminal, as in
  // every other message of the tool.
  const auto fail = [&](const std::string& message, int status) {
    errors << "trenazher-bank: "
           << base::shownMessage(question_table::tableMessageInUsersLanguage(message)) << '\n';
    return status;
  };
  scorm::PackageSettings settings;
  if (choices.standard == "1.2") {
    settings.standard = scorm::Standard::k12;
  } else if (choices.standard == "2004") {
    settings.standard = scorm::Standard::k2004;
  } else {
    return fail(tr("--standard: 1.2 or 2004, not '{1}'", choices.standard), kUnusable);
  }
  if (choices.out.empty())
    return fail(tr("{1}: the output's name is empty", "--output"), kUnusable);
  settings.title = choices.title ? *choices.title : folderName(choices.bank);
  settings.mastery = choices.mastery;
  settings.designed = choices.designed;
  if (Status valid = scorm::checkSettings(settings); !valid) {
    if (choices.title) return fail(valid.error().message(), kUnusable);
    // No title was given: the reason is the folder's name's.
    return fail(tr("the title would be the bank folder's name '{1}', but {2}: give --title",
                   base::excerpt(settings.title), valid.error().reason),
                kUnusable);
  }
  const std::optional<std::filesystem::path> page = choices.page ? choices.page : defaultPage();
  if (!page) {
    return fail(tr("no web page of the trainer to put in the package: give --page FILE (the "
                   "index.html of a page built by scripts/web build)"),
                kUnusable);
  }
  // --page names the page's index.html, or the folder that holds it.
  std::error_code error;
  const std::filesystem::path pageFolder =
      std::filesystem::is_directory(*page, error) ? *page : platform::folderOf(*page);

  // The bank is checked as check does; a bank with errors is no activity for a class.
  const auto table = findTable(choices.bank);
  if (!table) return fail(table.error().message(), kUnusable);
  auto opened = question_table::DbfReader::openFile(*table);
  if (!opened) return fail(opened.error().message(), kUnusable);
  question_table::DbfReader& reader = *opened;
  const std::filesystem::path folder = platform::folderOf(*table);
  std::size_t problems = 0;
  const CheckSummary summary = checkBank(reader, folder, [&](const Finding& finding) {
    if (finding.severity == Severity::kError) {
      errors << "trenazher-bank: " << base::shownMessage(formatFinding(reader.name(), finding))
             << '\n';
      ++problems;
    }
    return true;
  });
  if (!summary.read) return fail(summary.read.error().message(), kUnusable);
  if (problems > 0) {
    return fail(trn("{1}: refused: the bank has {2} error (trenazher-bank check tells them all)",
                    "{1}: refused: the bank has {2} errors (trenazher-bank check tells them all)",
                    problems, choices.out.string(), problems),
                kRefused);
  }

  // A menu of three empty boxes is no activity either: the bank's own screen, or one drawn from
  // the title given.
  if (!hasMenuScreen(folder)) {
    if (!choices.title) {
      return fail(tr("{1}: refused: the bank has no menu screen {2}; give --title (and "
                     "--subtitle) to draw one, or draw it with trenazher-bank title",
                     choices.out.string(), kMenuScreenFile),
                  kRefused);
    }
    auto drawn = menuScreenOfTitle(*choices.title, choices.subtitle, {"--title", "--subtitle"});
    if (!drawn) return fail(drawn.error().message(), kUnusable);
    settings.menuScreen.assign(drawn->begin(), drawn->end());
  }

  // The package is made of the bank's files and the page's: writing it over one of them would
  // destroy what it is made of.
  if (Status input = scorm::notABankFile(choices.out, folder); !input) {
    return fail(input.error().message(), kRefused);
  }
  for (const std::string_view file : scorm::kPageFiles) {
    if (Status input = platform::notTheSameFile(choices.out, pageFolder / file); !input) {
      return fail(input.error().message(), kRefused);
    }
  }
  // Written as it is made, through a temporary file put in place when the package is whole.
  auto file = platform::OutputFile::create(choices.out, choices.force);
  if (!file) return fail(file.error().about(choices.out.string()).message(), kRefused);
  std::uint64_t size = 0;
  bool writeFailed = false;
  const Status made =
      scorm::writePackage(settings, pageFolder, folder, now(), [&](std::string_view bytes) {
        size += bytes.size();
        // A piece at a time, so that the file's buffer never holds a whole large entry.
        constexpr std::size_t kPiece = 1 << 20;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
          (*file)->buffer() += bytes.substr(at, kPiece);
          if (Status written = (*file)->written(); !written) {
            writeFailed = true;
            return written;
          }
        }
        return Status{};
      });
  if (!made) {
    return fail(
        writeFailed ? made.error().about(choices.out.string()).message() : made.error().message(),
        writeFailed ? kRefused : kUnusable);
  }
  if (Status committed = (*file)->commit(); !committed) {
    return fail(committed.error().about(choices.out.string()).message(), kRefused);
  }
  out << choices.out.string() << ": "
      << tr("SCORM {1} package of {2}, {3} bytes", choices.standard, settings.title, size) << '\n';
  return kWritten;
}

}  // namespace trenazher::bank
