/*
 * Compares a table's field descriptors with the names a session reads, and for some of them the
 * type as well, gathering one phrase for each mismatch.
 */
#include "question_table/session_layout.h"

#include <algorithm>

namespace trenazher::question_table {
namespace {

// The fields whose type a session relies on; the others are only read as text.
struct TypedField {
  std::string_view name;
  char type;
  std::string_view typeName;
};
// Names here must be spelled exactly as in kSessionFields: they are compared letter for letter,
// and an entry that differs would leave its field's type unchecked.
constexpr std::array<TypedField, 5> kTypedFields = {{{"QWEST1", 'C', "a character field"},
                                                     {"QWEST2", 'C', "a character field"},
                                                     {"VAR31", 'C', "a character field"},
                                                     {"PICT", 'C', "a character field"},
                                                     {"RNQ", 'N', "a numeric field"}}};

}  // namespace

std::vector<std::string> sessionLayoutProblems(std::span<const DbfField> fields) {
  std::vector<std::string> problems;
  for (std::string_view name : kSessionFields) {
    // Of several fields with one name the first is judged, the same one that findField returns.
    const auto field = std::find_if(fields.begin(), fields.end(), [name](const DbfField& f) {
      return sameFieldName(f.name, name);
    });
    if (field == fields.end()) {
      problems.push_back("field " + std::string(name) + " is missing");
      // There is no descriptor whose type could be looked at, so a missing field gives one
      // problem, not two.
      continue;
    }
    const auto typed = std::find_if(kTypedFields.begin(), kTypedFields.end(),
                                    [name](const TypedField& t) { return t.name == name; });
    if (typed != kTypedFields.end() && field->type != typed->type) {
      problems.push_back("field " + std::string(name) + " is not " + std::string(typed->typeName));
    }
  }
  return problems;
}

}  // namespace trenazher::question_table
