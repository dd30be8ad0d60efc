#pragma once
// The two picture loaders: the screen picture (LOADHALO) and the question picture (LOADPIC).
// Both open the named file relative to the bank's folder (empty: the current folder), and close it
// before they return.

#include <filesystem>

#include "graphics/arguments.h"
#include "graphics/module.h"
#include "graphics/name_table.h"

namespace trenazher::pictures {

// LOADHALO(fileName [, paletteFileName]): 0 loaded; -1 not a screen picture; -2 made for another
// mode; -3 bad call or no mode index 0 to 4; -4 the file cannot be opened or ends too early.
graphics::Value LOADHALO(graphics::GraphicsModule& module, const graphics::Arguments& arguments,
                         const std::filesystem::path& folder = {});
// LOADPIC(fileName, x, y): 0 drawn (in full or clipped); -1 for every failure, a file that ends
// inside its rows included.
graphics::Value LOADPIC(graphics::GraphicsModule& module, const graphics::Arguments& arguments,
                        const std::filesystem::path& folder = {});

// The loaders look for their files in `folder`, which must outlive the table.
void registerPictureFunctions(graphics::NameTable& table, graphics::GraphicsModule& module,
                              const std::filesystem::path& folder);

}  // namespace trenazher::pictures
