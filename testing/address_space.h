#pragma once
// Memory bounds in tests: a child process limits its own address space, and what it then does
// must fit.

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace trenazher::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitWorks = false;  // the sanitizer reserves terabytes up front
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif

// The address space of this process now, in bytes.
inline std::size_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Lets this process's address space grow by `bytes` at most from now on.
inline void limitAddressSpaceGrowth(std::size_t bytes) {
  const rlim_t limit = addressSpace() + bytes;
  const rlimit bound{limit, limit};
  ::setrlimit(RLIMIT_AS, &bound);
}

}  // namespace trenazher::testing
