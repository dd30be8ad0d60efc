#pragma once
// `trenazher --headless --script FILE [--trace FILE] [--shots DIR] [--start-time HH:MM:SS]
// [--start-date YYYY-MM-DD] [--adapter PRESET] [lesson options]`: the whole program on the headless
// platform, driven by a key script.

#include <filesystem>

#include "app/front/trainer_command_line.h"
#include "graphics/raster/adapter_presets.h"

namespace trenazher::app {

// Runs the bank of `bankFolder` (empty: the current folder); returns the exit status.
int runHeadless(const HeadlessOptions& options, const graphics::raster::AdapterPreset& preset,
                const LessonCommand& lesson = {}, const std::filesystem::path& bankFolder = {});

}  // namespace trenazher::app
