/*
 * Keeps the table of adapters that can be chosen by name, looks one up and lists the names. A
 * found preset is handed out as a copy.
 */
#include "graphics/raster/adapter_presets.h"

#include <array>

namespace trenazher::graphics::raster {
namespace {

// Memory code 3 (256 KB) in bits 5-6 of the information byte; bit 1 set for a monochrome one.
constexpr std::array<AdapterPreset, 7> kPresets = {{
    {"vga", 0x60, true, 0, 3, 9, true, 18},
    {"vga-mono", 0x62, true, 1, 3, 11, true, 18},
    {"ega-enhanced", 0x60, true, 0, 3, 9, false, 16},
    {"ega-colour-14", 0x60, true, 0, 3, 8, false, 14},
    {"ega-colour-13", 0x60, true, 0, 3, 6, false, 14},
    {"ega-mono", 0x62, true, 1, 3, 10, false, 6},
    {"none", 0x00, false, 0, 0, 0, false, 6},
}};

}  // namespace

std::optional<AdapterPreset> findAdapterPreset(std::string_view name) {
  for (const auto& preset : kPresets) {
    // The name must match exactly, case included; an unknown one gives nullopt.
    if (preset.name == name) return preset;
  }
  return std::nullopt;
}

std::string adapterPresetList(std::string_view defaultNote) {
  std::string list;
  for (const auto& preset : kPresets) {
    if (!list.empty()) list += ", ";
    list += preset.name;
    // The default is whichever name a plain AdapterPreset carries, so the note follows a change
    // made there.
    if (preset.name == AdapterPreset{}.name) list += " (" + std::string(defaultNote) + ")";
  }
  return list;
}

}  // namespace trenazher::graphics::raster
