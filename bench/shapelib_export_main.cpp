// trenazher-shapelib-export TABLE: the shapelib exporter, writing the table as CSV to standard
// output, for scripts/bench to time beside trenazher-bank export.
#include <cstdio>

#include "bench/shapelib_export.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trenazher-shapelib-export TABLE\n");
    return 2;
  }
  if (!trenazher::bench::exportWithShapelib(argv[1], stdout)) {
    std::fprintf(stderr, "trenazher-shapelib-export: %s: cannot open\n", argv[1]);
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
