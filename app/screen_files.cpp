#include "app/screen_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/png/png_file.h"

namespace trenazher::app {

Status writeScreenPng(const graphics::raster::EmulatedAdapter& adapter,
                      const std::filesystem::path& path) {
  platform::Frame frame;
  adapter.render(frame);
  return platform::writePng(path, frame);
}

Status writeMemoryDump(const graphics::raster::EmulatedAdapter& adapter,
                       const std::filesystem::path& path) {
  const auto dump = adapter.memoryDump();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(dump.data()),
              static_cast<std::streamsize>(dump.size()));
  if (!out) return osFailure(path.string(), errno);
  return {};
}

}  // namespace trenazher::app
