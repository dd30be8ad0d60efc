#pragma once
// A question table built from a learning platform's questions (Moodle XML, GIFT, Aiken): every
// single-answer multiple-choice question with two or three answers becomes a record, laid out
// for the trainer's screen; a Moodle XML question's picture becomes a question picture beside
// the table. Everything else is skipped and listed.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/bank/lms/lms_format.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/dbf_writer.h"

namespace trenazher::bank {

struct SkippedQuestion {
  std::size_t line = 0;
  std::string name;
  std::string reason;
};

struct LmsImport {
  // Fails when nothing was written, naming the source or the file that could not be written.
  Status status;
  std::size_t records = 0;
  std::vector<std::string> pictures;  // written beside the table
  std::size_t skipped = 0;
};

// Reads the source a question at a time, writing each record and picture as it comes, so that
// memory holds one question whatever the size of the source; `tellSkipped` hears of each
// question skipped as it is, `tellNotKept` of what a question that became a record has and the
// record does not keep (the reason says what). An existing table is replaced only when `replace` is
// set; so are pictures, which otherwise get names of their own. Pictures and table are put in place
// together at the end: on an error, or a stop by SIGINT, SIGTERM or SIGHUP, the folder is left
// as it was. A GIFT or Aiken source is read in `page` when one is given, else as UTF-8.
LmsImport importLms(const std::filesystem::path& source, LmsFormat format,
                    const std::filesystem::path& table, bool replace, TableDate date,
                    const std::function<void(const SkippedQuestion&)>& tellSkipped = {},
                    const CodePage* page = nullptr,
                    const std::function<void(const SkippedQuestion&)>& tellNotKept = {});

// What import tells of it: a line for each question skipped, "SOURCE: line 12: skipped 'NAME':
// REASON", and, once written, "TABLE: 5 records, 2 pictures; 1 skipped".
std::string skippedLine(const std::filesystem::path& source, const SkippedQuestion& skipped);
std::string lmsImportSummary(const std::filesystem::path& table, const LmsImport& result);

// The DOS names (8 letters or digits, ".PIC") of the pictures of one import, each given once:
// after the platform's file name ("four colours.png" -> FOURCOLO.PIC), a number in its last
// places when that is taken (FLAG1.PIC).
class DosPictureNames {
 public:
  std::string claim(std::string_view sourceName);
  // A name no picture gets (any letter case).
  void reserve(std::string_view name);

 private:
  std::set<std::string> taken_;
  std::map<std::string, unsigned> lastNumber_;  // for each name before the numbers
};

}  // namespace trenazher::bank
