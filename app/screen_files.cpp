/*
 * Saves the emulated screen as a picture, as a dump of its memory, or as both. The single writers
 * hand their bytes straight to the platform, while the pair is first prepared in memory and then
 * passed on in one call.
 */
#include "app/screen_files.h"

#include "platform/file/output_file.h"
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
  return platform::writeWholeFile(path, std::span<const std::uint8_t>(dump), true);
}

Status writeScreenFiles(const graphics::raster::EmulatedAdapter& adapter,
                        const std::filesystem::path& png, const std::filesystem::path& memory) {
  platform::Frame frame;
  adapter.render(frame);
  auto pngBytes = platform::pngFileBytes(frame);
  // Leaving here on an encoding error means that neither file has been touched yet.
  if (!pngBytes) return failure(png.string(), pngBytes.error().reason);
  const auto dump = adapter.memoryDump();
  // The dump's entry only points into dump, which must stay in scope until the call returns.
  const platform::WholeFile files[] = {
      {png, *pngBytes},
      {memory, std::string_view(reinterpret_cast<const char*>(dump.data()), dump.size())}};
  return platform::writeWholeFiles(files, true);
}

}  // namespace trenazher::app
