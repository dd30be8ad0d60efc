// Runs a fuzz harness over every file of the folders (or files) named on the command line, so
// that each corpus and its kept crash inputs are replayed by every build, with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/file/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// A corpus file is small; a larger one is a mistake, not an input.
constexpr std::uint64_t kInputLimitBytes = 16 * 1024 * 1024;

int replayFile(const std::filesystem::path& path) {
  const auto bytes = trenazher::platform::readWholeFile(path, kInputLimitBytes);
  if (!bytes) {
    std::fprintf(stderr, "replay: %s\n", bytes.error().message().c_str());
    return 1;
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path root(argv[i]);
    if (!std::filesystem::exists(root)) continue;
    if (std::filesystem::is_regular_file(root)) {
      failures += replayFile(root);
      ++replayed;
      continue;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      failures += replayFile(entry.path());
      ++replayed;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  return failures == 0 ? 0 : 1;
}
