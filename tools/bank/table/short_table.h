#pragma once
// A table cut short: its header counts more records than the file holds (a copy that stopped, a
// disk that filled). Export and recode would pass on the records that are there as if they were
// all, and a table made again from them would lose the rest without a word.

#include <optional>
#include <string>

#include "question_table/dbf_reader.h"

namespace trenazher::bank {

// What is missing, as the reader noted it ("the header counts 26 records, the file holds 3");
// nothing when the table holds every record its header counts.
std::optional<std::string> shortTableReason(const question_table::DbfReader& reader);

}  // namespace trenazher::bank
