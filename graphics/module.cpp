/*
 * Puts the functions that draw, read keys or keep state into the name table behind lambdas that
 * supply the module, so a caller passes only a name and values. ALLTRIM works on its arguments
 * alone and is added apart.
 */
#include "graphics/module.h"

#include "graphics/drawing.h"
#include "graphics/number_entry.h"
#include "graphics/text.h"
#include "graphics/trim.h"
#include "graphics/video_modes.h"

namespace trenazher::graphics {

void registerGraphicsFunctions(NameTable& table, GraphicsModule& module) {
  using Function = Value (*)(GraphicsModule&, const Arguments&);
  const std::pair<const char*, Function> functions[] = {
      {"SETGRMODE", SETGRMODE}, {"SETTMODE", SETTMODE},     {"GYMAX", GYMAX}, {"GCLEAR", GCLEAR},
      {"GBAR", GBAR},           {"GRECTANGLE", GRECTANGLE}, {"GSAY", GSAY},   {"GGETNUM", GGETNUM},
  };
  for (const auto& [name, function] : functions) {
    // The module is held by reference and must outlive the table.
    table.add(name, [&module, f = function](std::span<const Value> values) {
      return f(module, Arguments(values));
    });
  }
  table.add("ALLTRIM", [](std::span<const Value> values) { return ALLTRIM(Arguments(values)); });
}

}  // namespace trenazher::graphics
