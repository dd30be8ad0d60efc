// trenazher-bench-bank TABLE [RECORDS]: writes the large question bank of the bank tool's
// benchmarks (100 000 records unless told), for scripts/bench to time the tool over.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/question_bank.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: trenazher-bench-bank TABLE [RECORDS]\n");
    return 2;
  }
  const int records = argc == 3 ? std::atoi(argv[2]) : trenazher::bench::kBankRecords;
  if (records < 0 || !trenazher::bench::writeQuestionBank(argv[1], records)) {
    std::fprintf(stderr, "trenazher-bench-bank: %s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
