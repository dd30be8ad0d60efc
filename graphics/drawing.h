#pragma once
// Filled and outlined rectangles in pixel coordinates.

#include "graphics/arguments.h"
#include "graphics/module.h"

namespace trenazher::graphics {

Value GBAR(GraphicsModule& module, const Arguments& arguments);
Value GRECTANGLE(GraphicsModule& module, const Arguments& arguments);

}  // namespace trenazher::graphics
