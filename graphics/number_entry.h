#pragma once
// Number entry in a field of character cells on the graphics screen.

#include "graphics/arguments.h"
#include "graphics/module.h"

namespace trenazher::graphics {

Value GGETNUM(GraphicsModule& module, const Arguments& arguments);

}  // namespace trenazher::graphics
