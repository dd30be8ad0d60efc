#pragma once
// A question table as UTF-8 CSV or JSON, every record with every field. Texts lose their
// trailing blanks and numbers their alignment, which the field lengths in the header give back:
// importing the export and exporting again gives the same text.

#include <ostream>
#include <string>

#include "question_table/dbf_reader.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/text_output.h"

namespace trenazher::bank {

// "QWEST1:C:78", "COST:N:6:2": the header cell that import reads back.
std::string fieldSpec(const question_table::DbfField& field);

// A field's stored text as exported, in UTF-8.
std::string exportedText(const question_table::DbfField& field, std::string_view stored,
                         const CodePage& page = cp866Page());

// The table as CSV or JSON; the failure to read a record or to write. Texts are read in `page`: the
// table's own, as pageOfTable finds it.
Status exportCsv(question_table::DbfReader& reader, TextOutput& out,
                 const CodePage& page = cp866Page());
Status exportJson(question_table::DbfReader& reader, TextOutput& out,
                  const CodePage& page = cp866Page());

}  // namespace trenazher::bank
