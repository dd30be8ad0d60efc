#pragma once
// The questions of a Moodle XML file, one at a time: <quiz> holds <question type="..."> elements;
// a multiple-choice one has a <name>, a <questiontext> with its <text> and <file>s, a
// <generalfeedback>, <single>, and <answer fraction="..."> elements with <text> and <feedback>.
// Texts in HTML are reduced to plain text. Categories are passed over; a question of any other
// type comes back with the reason it cannot become a record.

#include <optional>
#include <variant>

#include "tools/bank/lms/question.h"
#include "tools/bank/sources/source_line.h"
#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/xml_reader.h"

namespace trenazher::bank {

class MoodleXmlReader {
 public:
  explicit MoodleXmlReader(SourceStream& in) : xml_(in) {}

  // The next question; nothing after the last; or why the file cannot be read on.
  Result<std::optional<Question>> next();

 private:
  XmlReader xml_;
  bool inQuiz_ = false;
};

}  // namespace trenazher::bank
