#include "graphics/number_entry.h"

namespace trenazher::graphics {

Value GGETNUM(GraphicsModule&, const Arguments&) {
  return 0;
}

}  // namespace trenazher::graphics
