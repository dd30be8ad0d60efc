#pragma once
// Raw deflate in the web page, which has no zlib: the page's browser inflates
// (DecompressionStream), and inflateRaw (inflate.h) takes the bytes the page handed over for
// those very deflated bytes and that limit. Deflated bytes not yet handed over are refused and
// kept as wanted, so that the page can inflate what was wanted and run the same step again, as
// it does for the pictures it decodes (platform/png/page_png.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trenazher::bank {

// What the browser made of deflated bytes: inflateRaw's outcomes, whose reasons it gives in the
// same words as zlib's inflater natively.
enum class PageInflation { kInflated, kTooLong, kDamaged, kEndsEarly };

struct WantedInflation {
  std::string deflated;
  std::size_t limit = 0;
};

// The outcome for `deflated` inflated with `limit`, and its bytes when inflated (at most `limit`).
void keepInflated(std::string_view deflated, std::size_t limit, PageInflation outcome,
                  std::string_view inflated);

// The deflated bytes asked for and not handed over since the last call, each once.
std::vector<WantedInflation> takeWantedInflations();

// Forgets every inflated and wanted part.
void forgetInflated();

}  // namespace trenazher::bank
