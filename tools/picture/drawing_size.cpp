// The size check every drawing reader makes from the file's header: here, apart from the
// readers that need the image libraries, for the BMP reader and the web page's workshop.
#include "base/messages.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {

Status checkDrawingSize(long long width, long long height, const std::string& name,
                        const DrawingSizeCheck& sizeCheck) {
  if (width <= 0 || height <= 0) {
    return failure(name, tr("the picture is empty ({1}x{2})", width, height));
  }
  if (width <= kDrawingMaxSide && height <= kDrawingMaxSide && sizeCheck) {
    if (Status checked = sizeCheck(static_cast<int>(width), static_cast<int>(height)); !checked) {
      return failure(name, checked.error().reason);
    }
  }
  if (width > kDrawingMaxSide || height > kDrawingMaxSide) {
    return failure(name, tr("image too large ({1}x{2})", width, height));
  }
  return {};
}

}  // namespace trenazher::picture_tool
