/*
 * Picks out of the reader's notes the two kinds that mean missing records and joins their texts
 * with "; ", so other notes do not make a table count as short.
 */
#include "tools/bank/table/short_table.h"

namespace trenazher::bank {

std::optional<std::string> shortTableReason(const question_table::DbfReader& reader) {
  std::string reason;
  for (const question_table::DbfNote& note : reader.notes()) {
    if (note.kind != question_table::DbfNoteKind::kRecordCountTooLarge &&
        note.kind != question_table::DbfNoteKind::kLastRecordCut) {
      continue;
    }
    reason += (reason.empty() ? "" : "; ") + note.text;
  }
  if (reason.empty()) return std::nullopt;
  return reason;
}

}  // namespace trenazher::bank
