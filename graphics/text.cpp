#include "graphics/text.h"

namespace trenazher::graphics {

Value GSAY(GraphicsModule&, const Arguments&) {
  return -1;
}

}  // namespace trenazher::graphics
