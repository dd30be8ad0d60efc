#pragma once
// The reference the bank tool's export is measured against: a CSV exporter built on shapelib,
// as one would write it with the usual tools: DBFReadStringAttribute for each field, iconv from
// CP866 to UTF-8, RFC 4180 quoting, stdio.

#include <cstdio>

namespace trenazher::bench {

// Writes the table as CSV (a header of field names, then a row per record); false when the
// table cannot be opened.
bool exportWithShapelib(const char* table, std::FILE* out);

}  // namespace trenazher::bench
