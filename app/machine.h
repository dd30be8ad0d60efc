#pragma once
// The emulated PC the program runs on: the adapter, the graphics module, the key input and the
// name table that joins them, over one platform.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "app/key_input.h"
#include "graphics/call_record.h"
#include "graphics/module.h"
#include "graphics/name_table.h"
#include "graphics/raster/emulated_adapter.h"
#include "platform/platform.h"

namespace trenazher::app {

// A rectangle of the screen in pixels, corners included.
struct ScreenBox {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const ScreenBox&, const ScreenBox&) = default;
};

// What a wait of a question session asks for, for a platform that lets a pointer answer it.
enum class WaitFor : std::uint8_t {
  Nothing,  // no wait of a session, or one that no pointer answers
  AnyKey,   // any key goes on: the continue prompt, the report, the empty table's message
  Variant,  // a variant's number: the answer entry, with where the variants' lines are
};

class Machine final {
 public:
  // `bankFolder` holds the bank: the question table, the screen picture, its palette and the
  // question pictures are all looked for there. Empty: the current folder.
  explicit Machine(platform::Devices devices, graphics::raster::AdapterPreset preset = {},
                   std::filesystem::path bankFolder = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  graphics::raster::EmulatedAdapter& adapter() { return adapter_; }
  graphics::GraphicsModule& graphics() { return graphics_; }
  KeyInput& keys() { return keys_; }
  const graphics::NameTable& table() const { return table_; }
  const std::filesystem::path& bankFolder() const { return bankFolder_; }

  // Sees the record of every module call, timed from when the machine was made.
  using TraceObserver = std::function<void(const graphics::CallRecord& call)>;
  void setTraceObserver(TraceObserver observer) { tracer_.observer = std::move(observer); }

  // Sees where a menu's items are each time the menu waits for a key: their rectangles, from
  // item 1, and the item highlighted (from 1); no items once the menu has chosen. A web page lets
  // a tap on an item choose it.
  using MenuObserver = std::function<void(std::span<const ScreenBox> items, int highlighted)>;
  void setMenuObserver(MenuObserver observer) { menuObserver_ = std::move(observer); }
  void menuShown(std::span<const ScreenBox> items, int highlighted) const {
    if (menuObserver_) menuObserver_(items, highlighted);
  }

  // Sees what each wait of a session asks for as it begins (with the variants' rectangles, from
  // variant 1, at the answer entry), and Nothing when it is over. A web page lets a tap on the
  // screen go on and a tap on a variant's lines type its number.
  using WaitObserver = std::function<void(WaitFor what, std::span<const ScreenBox> variants)>;
  void setWaitObserver(WaitObserver observer) { waitObserver_ = std::move(observer); }
  void waitShown(WaitFor what, std::span<const ScreenBox> variants) const {
    if (waitObserver_) waitObserver_(what, variants);
  }

  // Time since the machine was made, on the platform's clock, across midnights.
  std::int64_t elapsedHundredths();
  // The date and time of day on the platform's clock.
  platform::LocalTime localTime() { return console_.localTime(); }
  // A problem the run goes on with, shown beside the screen (Display::notice).
  void notice(std::string_view text) { console_.notice(text); }

 private:
  // Times each call and hands its record to the trace observer.
  struct Tracer final : graphics::CallObserver {
    explicit Tracer(Machine& owner) : machine(owner) {}
    void beforeCall(std::string_view name, std::span<const graphics::Value> arguments) override;
    void afterCall(std::string_view name, std::span<const graphics::Value> arguments,
                   const graphics::Value& result) override;
    Machine& machine;
    TraceObserver observer;
    std::int64_t callStart = 0;
  };
  // After every call, so that a window can refresh its screen at its own pace.
  struct ScreenRefresh final : graphics::CallObserver {
    explicit ScreenRefresh(platform::Console& shown) : console(shown) {}
    void afterCall(std::string_view, std::span<const graphics::Value>,
                   const graphics::Value&) override {
      console.drawn();
    }
    platform::Console& console;
  };

  std::filesystem::path bankFolder_;
  graphics::raster::EmulatedAdapter adapter_;
  platform::Console console_;
  KeyInput keys_;
  graphics::GraphicsModule graphics_;
  graphics::NameTable table_;
  Tracer tracer_{*this};
  ScreenRefresh refresh_{console_};
  MenuObserver menuObserver_;
  WaitObserver waitObserver_;
  std::int32_t lastTimeOfDay_ = 0;
  std::int64_t elapsed_ = 0;
};

}  // namespace trenazher::app
