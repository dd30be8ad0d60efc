#pragma once
// Questions in Moodle XML, the format in which Moodle's question bank imports and exports
// everything: a <quiz> of <question type="multichoice"> elements, texts in HTML, a picture as
// a base64 <file> inside the question text that an <img> names with @@PLUGINFILE@@.

#include <string>
#include <string_view>

#include "tools/bank/lms/question.h"

namespace trenazher::bank {

inline constexpr std::string_view kMoodleXmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
inline constexpr std::string_view kMoodleXmlEnd = "</quiz>\n";

// A single-answer question with its answers numbered 1, 2, 3 in their order; the picture (a
// PNG) under the text.
std::string moodleXmlQuestion(const Question& question);

// `text` with & < > " ' written as XML's entities.
std::string xmlEscaped(std::string_view text);

}  // namespace trenazher::bank
