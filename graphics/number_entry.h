#pragma once
// Number entry in a field of character cells on the graphics screen.

#include <cstdint>

#include "graphics/arguments.h"
#include "graphics/module.h"

namespace trenazher::graphics {

// GGETNUM(row, column, value, width, decimals [, colour]): the number typed, 0 after Esc or
// when the call is refused.
Value GGETNUM(GraphicsModule& module, const Arguments& arguments);

// Runs the entry in a field that has passed GGETNUM's rules and leaves the number in `value`;
// sets the last key code to 13, 5, 24 or 27.
void editNumberField(GraphicsModule& module, std::int16_t row, std::int16_t column, double& value,
                     std::int16_t width, std::int16_t decimals, std::int16_t colour);

// One key straight from the keyboard: its character code, else 256 + its scan code.
int waitKey(GraphicsModule& module);

}  // namespace trenazher::graphics
