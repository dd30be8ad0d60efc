#pragma once

#include "graphics/arguments.h"

namespace trenazher::graphics {

// A copy of a text without its leading and trailing blanks (code 32 only).
Value ALLTRIM(const Arguments& arguments);

}  // namespace trenazher::graphics
