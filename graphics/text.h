#pragma once
// Text at character positions of the graphics screen.

#include "graphics/arguments.h"
#include "graphics/module.h"

namespace trenazher::graphics {

Value GSAY(GraphicsModule& module, const Arguments& arguments);

}  // namespace trenazher::graphics
