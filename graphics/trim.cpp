#include "graphics/trim.h"

namespace trenazher::graphics {

Value ALLTRIM(const Arguments&) {
  return std::string();
}

}  // namespace trenazher::graphics
