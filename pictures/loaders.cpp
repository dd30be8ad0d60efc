#include "pictures/loaders.h"

namespace trenazher::pictures {

graphics::Value LOADHALO(graphics::GraphicsModule&, const graphics::Arguments&) {
  return -3;
}
graphics::Value LOADPIC(graphics::GraphicsModule&, const graphics::Arguments&) {
  return -1;
}

void registerPictureFunctions(graphics::NameTable& table, graphics::GraphicsModule& module) {
  table.add("LOADHALO", [&module](std::span<const graphics::Value> values) {
    return LOADHALO(module, graphics::Arguments(values));
  });
  table.add("LOADPIC", [&module](std::span<const graphics::Value> values) {
    return LOADPIC(module, graphics::Arguments(values));
  });
}

}  // namespace trenazher::pictures
