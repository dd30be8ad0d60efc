// Rendering a 640 x 350 16-colour frame to RGB, against a plain copy of the output frame; and
// the wall time of a headless INKEY(10) time-out.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/key_input.h"
#include "graphics/raster/emulated_adapter.h"
#include "platform/headless/headless_platform.h"

namespace {

using namespace trenazher;

// Fills the four planes one at a time through the write mask, 640 x 350 / 8 = 28000 bytes each.
// Each plane takes another byte of the same wrapped product, so colours vary between pixels: i = 1
// gives 0x9E3779B1, hence B1, 79, 37 and 9E.
graphics::raster::EmulatedAdapter busyScreen() {
  graphics::raster::EmulatedAdapter adapter;
  adapter.rasterSetMode(16);
  for (int k = 0; k < 4; ++k) {
    adapter.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
    for (std::uint32_t i = 0; i < 28000; ++i) {
      adapter.rasterWritePlaneByte(static_cast<std::uint16_t>(i),
                                   static_cast<std::uint8_t>((i * 2654435761u) >> (8 * k)));
    }
  }
  return adapter;
}

void BM_RenderFrame640x350(benchmark::State& state) {
  const auto adapter = busyScreen();
  platform::Frame frame;
  // One render before the loop keeps any first-time sizing of the frame out of the measurement.
  adapter.render(frame);
  for (auto _ : state) {
    adapter.render(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderFrame640x350);

void BM_CopyFrame640x350(benchmark::State& state) {
  std::vector<std::uint32_t> from(640 * 350, 0x123456), to(640 * 350);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler assume the copied pixels are read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame640x350);

// The platform, console and key input are rebuilt in each pass, so their construction counts in
// the time and no state carries over.
void BM_HeadlessInkeyTimeout(benchmark::State& state) {
  for (auto _ : state) {
    platform::HeadlessPlatform headless;
    const graphics::raster::EmulatedAdapter screen;
    platform::Console console({headless, headless, headless}, screen);
    app::KeyInput keys(console);
    benchmark::DoNotOptimize(keys.inkey(1000));
  }
}
BENCHMARK(BM_HeadlessInkeyTimeout);

}  // namespace

BENCHMARK_MAIN();
