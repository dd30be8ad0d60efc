#pragma once
// A question as the learning platforms keep one, between their files and the records of a
// question table. Texts are UTF-8 and plain: markup is gone, entities are decoded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trenazher::bank {

struct QuestionAnswer {
  std::string text;
  bool right = false;
  std::string feedback;  // shown when this answer is chosen
};

// A picture the platform keeps with the question: its file name there and its bytes (PNG,
// JPEG, GIF or BMP as read; PNG as export writes it).
struct QuestionPicture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

struct Question {
  std::string name;      // the platform's name (title) of the question, for messages
  std::size_t line = 0;  // where it starts in its file
  std::string text;
  std::vector<QuestionAnswer> answers;
  std::string feedback;  // shown after any answer
  std::optional<QuestionPicture> picture;
  // Why the reader already knows that it cannot become a record (another type of question,
  // answers that are not single-choice, a picture it cannot use); empty when it may.
  std::string notImportable;
  // What the question has that its record will not (a picture in the feedback), to be said.
  std::vector<std::string> notKept;
};

}  // namespace trenazher::bank
