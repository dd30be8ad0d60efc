#pragma once
// The adapters the emulation can stand in for: what the adapter probe reads from each.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trenazher::graphics::raster {

struct AdapterPreset {
  std::string_view name = "vga";
  std::uint8_t biosEgaInfo = 0x60;  // the EGA information byte at 0040:0087
  bool answersEgaCall = true;       // whether interrupt 0x10, AH 0x12, BL 0x10 answers
  std::uint8_t answerBh = 0;        // colour (0) or monochrome (1)
  std::uint8_t answerBl = 3;        // memory code: 64 KB steps above 64 KB
  std::uint8_t answerCl = 9;        // configuration-switch setting
  bool bitMaskReadsBack = true;     // VGA-class: the bit-mask register reads back
  std::int16_t highestMode = 18;    // the highest graphics mode number it can show
};

// vga (the default), vga-mono, ega-enhanced, ega-colour-14, ega-colour-13, ega-mono, none.
std::optional<AdapterPreset> findAdapterPreset(std::string_view name);
// The names for a help text, the default's followed by `defaultNote` in brackets:
// "vga (default), vga-mono, ...".
std::string adapterPresetList(std::string_view defaultNote = "default");

}  // namespace trenazher::graphics::raster
