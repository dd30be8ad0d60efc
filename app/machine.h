#pragma once
// The emulated PC the program runs on: the adapter, the graphics module, the key input and the
// name table that joins them, over one platform console.

#include <cstdint>
#include <functional>
#include <string>

#include "app/key_input.h"
#include "graphics/module.h"
#include "graphics/name_table.h"
#include "graphics/raster/emulated_adapter.h"
#include "platform/platform.h"

namespace trenazher::app {

class Machine final : private graphics::CallObserver {
 public:
  explicit Machine(platform::Console& console, raster::AdapterPreset preset = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  raster::EmulatedAdapter& adapter() { return adapter_; }
  graphics::GraphicsModule& graphics() { return graphics_; }
  KeyInput& keys() { return keys_; }
  const graphics::NameTable& table() const { return table_; }
  platform::Console& console() { return console_; }

  graphics::Value call(std::string_view name, std::initializer_list<graphics::Value> arguments) {
    return table_.call(name, arguments);
  }

  // Receives one trace line per module call, `0.00 SETGRMODE(4) -> 25`.
  void setTraceSink(std::function<void(const std::string& line)> sink) {
    traceSink_ = std::move(sink);
  }

  // Time since the machine was made, on the platform's clock, across midnights.
  std::int64_t elapsedHundredths();

 private:
  void beforeCall(std::string_view name, std::span<const graphics::Value> arguments) override;
  void afterCall(std::string_view name, std::span<const graphics::Value> arguments,
                 const graphics::Value& result) override;

  platform::Console& console_;
  raster::EmulatedAdapter adapter_;
  KeyInput keys_;
  graphics::GraphicsModule graphics_;
  graphics::NameTable table_;
  std::function<void(const std::string&)> traceSink_;
  std::int32_t lastTimeOfDay_ = 0;
  std::int64_t elapsed_ = 0;
  std::int64_t callStart_ = 0;
};

}  // namespace trenazher::app
