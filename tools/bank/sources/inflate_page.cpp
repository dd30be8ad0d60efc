// The page has no zlib: its script inflates (DecompressionStream) before it hands a
// spreadsheet's parts on; here a deflated entry is refused with the reason.
#include "base/messages.h"
#include "tools/bank/sources/inflate.h"

namespace trenazher::bank {

Result<std::string> inflateRaw(std::string_view, std::size_t) {
  return failure("", tr("a compressed entry is not read in the page"));
}

}  // namespace trenazher::bank
