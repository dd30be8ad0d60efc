#pragma once
// A question table in the formats of the learning platforms' question banks: Moodle XML, GIFT
// and Aiken. Every record becomes a single-answer multiple-choice question.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/lms/lms_format.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {

struct LmsExport {
  Status status;  // fails when the table cannot be read or serve a session
  // What a platform's question lacks, one line each: "record 4: RNQ 0 names no variant ...".
  std::vector<std::string> notes;
  // Records that no platform would take as they are, left out (named in `notes`).
  std::size_t leftOut = 0;
};

// Writes every record to `out`, its texts read in `page`; pictures are read from `folder`, the
// table's.
LmsExport exportLms(question_table::DbfReader& reader, const std::filesystem::path& folder,
                    LmsFormat format, std::ostream& out, const CodePage& page = cp866Page());

}  // namespace trenazher::bank
