#pragma once
// What the loader tests share: an emulated screen with its graphics module, and files in a
// folder of their own that goes away with the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/module.h"
#include "graphics/raster/emulated_adapter.h"
#include "graphics/video_modes.h"

namespace trenazher::pictures {

struct TestScreen {
  graphics::raster::EmulatedAdapter adapter;
  graphics::NoKeys keys;
  graphics::GraphicsModule module{adapter, adapter, keys};

  explicit TestScreen(int modeIndex) {
    const graphics::Value index(modeIndex);
    EXPECT_EQ(graphics::SETGRMODE(module, graphics::Arguments({&index, 1})).isNumber(), true);
    EXPECT_EQ(module.state().modeIndex, modeIndex);
  }
  // Calls a loader with names looked for in `folder` (empty: the current folder).
  graphics::Value call(graphics::Value (*function)(graphics::GraphicsModule&,
                                                   const graphics::Arguments&,
                                                   const std::filesystem::path&),
                       std::vector<graphics::Value> arguments,
                       const std::filesystem::path& folder = {}) {
    return function(module, graphics::Arguments(arguments), folder);
  }
};

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("trenazher-") + info->test_suite_name() + "-" + info->name() + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes the file and returns its full name.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string name(const std::string& file) const { return (path_ / file).string(); }

 private:
  std::filesystem::path path_;
};

// Appends `count` copies of `value`.
inline void fill(std::vector<std::uint8_t>& bytes, std::size_t count, std::uint8_t value) {
  bytes.insert(bytes.end(), count, value);
}
// Pads to the next multiple of 512, as the bytes dropped after an end marker.
inline void padBlock(std::vector<std::uint8_t>& bytes, std::uint8_t value = 0xEE) {
  fill(bytes, 512 - bytes.size() % 512, value);
}

}  // namespace trenazher::pictures
