#include "graphics/drawing.h"

namespace trenazher::graphics {

Value GBAR(GraphicsModule&, const Arguments&) {
  return NoValue{};
}
Value GRECTANGLE(GraphicsModule&, const Arguments&) {
  return NoValue{};
}

}  // namespace trenazher::graphics
