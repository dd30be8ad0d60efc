#pragma once
// The two picture loaders: the screen picture (LOADHALO) and the question picture (LOADPIC).

#include "graphics/arguments.h"
#include "graphics/module.h"
#include "graphics/name_table.h"

namespace trenazher::pictures {

graphics::Value LOADHALO(graphics::GraphicsModule& module, const graphics::Arguments& arguments);
graphics::Value LOADPIC(graphics::GraphicsModule& module, const graphics::Arguments& arguments);

void registerPictureFunctions(graphics::NameTable& table, graphics::GraphicsModule& module);

}  // namespace trenazher::pictures
