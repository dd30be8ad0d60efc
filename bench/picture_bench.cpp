// Decoding picture files into display memory, against a plain copy of the same display bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/raster/emulated_adapter.h"
#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"
#include "tools/picture/encoder.h"

namespace {

using namespace trenazher;

// Something like a background picture, and busier than most: colour bands, a grid of framed
// boxes and a noisy area, some 14 000 packets.
picture_tool::IndexedImage backgroundPicture(int width, int height) {
  picture_tool::IndexedImage image(width, height);
  std::mt19937 random(42);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto colour = static_cast<std::uint8_t>(1 + y / 25 % 7);
      if ((x / 80 + y / 70) % 3 == 0 && x % 80 > 8 && y % 70 > 6) colour = 15;
      if (x % 80 == 8 || y % 70 == 6) colour = 0;
      if (x > 200 && x < 440 && y > 100 && y < 200)
        colour = static_cast<std::uint8_t>(random() % 16);
      image.at(x, y) = colour;
    }
  }
  return image;
}

graphics::raster::EmulatedAdapter& mode16Adapter() {
  static graphics::raster::EmulatedAdapter adapter = [] {
    graphics::raster::EmulatedAdapter a;
    a.rasterSetMode(16);
    return a;
  }();
  return adapter;
}

// Colour bands only: long runs, few packets.
picture_tool::IndexedImage plainPicture(int width, int height) {
  picture_tool::IndexedImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.at(x, y) = static_cast<std::uint8_t>(1 + y / 25 % 7);
  }
  return image;
}

void screenPicture(benchmark::State& state, picture_tool::IndexedImage (*picture)(int, int)) {
  const auto file = picture_tool::encodeScreenPicture(picture(640, 350), 4);
  auto& adapter = mode16Adapter();
  for (auto _ : state) {
    pictures::SequentialMemory source(file);
    const auto load = pictures::loadScreenPicture(adapter, 4, source);
    benchmark::DoNotOptimize(load.result);
  }
  state.counters["file bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(state.iterations() * 4 * 28000);
}
BENCHMARK_CAPTURE(screenPicture, busy, backgroundPicture);
BENCHMARK_CAPTURE(screenPicture, plain, plainPicture);

// The floor: the 112 000 display bytes of a full 640 x 350 screen copied into four planes.
void copyDisplayBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(4 * 28000, 0x5A);
  std::vector<std::uint8_t> planes(4 * 65536);
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k)
      std::memcpy(planes.data() + k * 65536, from.data() + k * 28000, 28000);
    benchmark::DoNotOptimize(planes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * 28000);
}
BENCHMARK(copyDisplayBytes);

void questionPicture(benchmark::State& state) {
  const auto file = picture_tool::encodeQuestionPicture(backgroundPicture(240, 200), 4);
  auto& adapter = mode16Adapter();
  for (auto _ : state) {
    pictures::SequentialMemory source(file);
    const auto load = pictures::loadQuestionPicture(adapter, 4, source, 320, 70);
    benchmark::DoNotOptimize(load.result);
  }
  state.SetBytesProcessed(state.iterations() * 4 * 30 * 200);
}
BENCHMARK(questionPicture);

// Its floor: the same 24 000 display bytes, 30 a row, copied into their places in four planes.
void copyQuestionDisplayBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(4 * 30 * 200, 0x5A);
  std::vector<std::uint8_t> planes(4 * 65536);
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      for (int row = 0; row < 200; ++row) {
        std::memcpy(planes.data() + k * 65536 + (70 + row) * 80 + 40,
                    from.data() + (k * 200 + row) * 30, 30);
      }
    }
    benchmark::DoNotOptimize(planes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * 30 * 200);
}
BENCHMARK(copyQuestionDisplayBytes);

}  // namespace

BENCHMARK_MAIN();
