#pragma once
// The trainer's screen picture, tren.pic: the title and the labels of the three menu items.

#include "sample/src/canvas.h"

namespace trenazher::sample {

void drawScreenPicture(Canvas& canvas);

}  // namespace trenazher::sample
