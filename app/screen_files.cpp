#include "app/screen_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/png/png_file.h"

namespace trenazher::app {

std::optional<std::string> writeScreenPng(const raster::EmulatedAdapter& adapter,
                                          const std::filesystem::path& path) {
  platform::Frame frame;
  adapter.render(frame);
  return platform::writePng(path, frame);
}

std::optional<std::string> writeMemoryDump(const raster::EmulatedAdapter& adapter,
                                           const std::filesystem::path& path) {
  const auto dump = adapter.memoryDump();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(dump.data()),
              static_cast<std::streamsize>(dump.size()));
  if (!out) return path.string() + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace trenazher::app
