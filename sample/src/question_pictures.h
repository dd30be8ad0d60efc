#pragma once
// The question pictures of the bundled bank. Each is drawn from the canvas's top-left corner and
// cut out at its size; the trainer shows it at x 320, y 70, beside the answer variants.

#include <span>
#include <string_view>

#include "tools/picture/canvas.h"

namespace trenazher::sample {

struct QuestionPicture {
  std::string_view name;  // the PNG is NAME.png, the bank's file NAME.pic
  int width = 0;          // a multiple of 8: whole display bytes
  int height = 0;         // at most 168, so the prompt row 17 (y 238) stays clear
  void (*draw)(picture_tool::Canvas&) = nullptr;
};

std::span<const QuestionPicture> questionPictures();

}  // namespace trenazher::sample
