#pragma once
// The fields a question session reads from every record of the table.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_table/dbf_reader.h"

namespace trenazher::app {

// Two question lines, two lines of each of three answer variants, five lines of the answer
// text, the picture's file name and the number of the right variant.
inline constexpr std::array<std::string_view, 15> kSessionFields = {
    "QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
    "ANSW1",  "ANSW2",  "ANSW3", "ANSW4", "ANSW5", "PICT",  "RNQ"};

// Every reason the fields cannot serve a session ("field RNQ is missing", "field PICT is not a
// character field"), in the order of kSessionFields; empty when they can.
std::vector<std::string> sessionLayoutProblems(std::span<const DbfField> fields);

}  // namespace trenazher::app
