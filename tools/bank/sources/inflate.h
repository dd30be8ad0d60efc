#pragma once
// Raw deflate (RFC 1951, as a zip entry of method 8 holds it) inflated with a limit: the output
// stops growing at the limit while it is made, so that a small entry that would inflate to
// gigabytes costs no more than the limit. Natively zlib does the work; in the page, which has no
// zlib, the browser does (page_inflate.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::bank {

// The bytes `deflated` inflates to, at most `limit` of them; the error (no subject) says why
// they cannot be had: more than `limit` bytes, data that is not deflate, or data that ends early.
Result<std::string> inflateRaw(std::string_view deflated, std::size_t limit);

}  // namespace trenazher::bank
