/*
 * Decides from a probe of the adapter which graphics modes may be entered, enters them, and goes
 * back to text modes. SETGRMODE probes on each call, turns the outcome into a level and compares
 * that with the index asked for before it changes the screen. The module state carries the index
 * and the screen size between calls; GYMAX reads the height that SETGRMODE stores there.
 */
#include "graphics/video_modes.h"

namespace trenazher::graphics {

namespace pc = raster::pc;

std::uint16_t probeAdapter(raster::AdapterHardware& hardware, AdapterInfo& info) {
  const std::uint8_t biosByte = hardware.readBiosDataByte(pc::kBiosDataSegment, pc::kEgaInfoOffset);
  if (biosByte & pc::kEgaInactive) return 0;  // the EGA is not the active display

  raster::BiosRegisters registers;
  registers.ah = pc::kAlternateSelect;
  registers.bl = pc::kEgaInformation;
  registers.bh = 0xFF;
  hardware.videoBios(registers);
  // The BIOS answer has to agree with the data byte: BL with bits 5 and 6, BH with bit 1. BH went
  // in as 0xFF, so a BIOS that does not know the call and leaves it alone fails here.
  if (registers.bl != ((biosByte >> 5) & 3) || registers.bh != ((biosByte >> 1) & 1) ||
      registers.bh == 0xFF || registers.cl > 11) {
    return 0;
  }

  AdapterInfo found;
  switch (registers.cl) {
    case 0:
    case 6:
      found.monitorKind = 'C';
      found.bestMode = 13;
      break;
    case 1:
    case 2:
    case 7:
    case 8:
      found.monitorKind = 'C';
      found.bestMode = 14;
      break;
    case 3:
    case 9:
      found.monitorKind = 'H';
      found.bestMode = 16;
      break;
    default:  // 4, 5, 10, 11
      found.monitorKind = 'M';
      found.bestMode = 15;
      break;
  }
  // BL is 0 to 3 after the match above, so this gives 64, 128, 192 or 256 and never the 0 that
  // means failure.
  found.memoryKB = static_cast<std::uint16_t>(64 * registers.bl + 64);

  // The VGA's bit-mask register reads back what was written; the EGA's cannot be read.
  hardware.outPort(pc::kGraphicsIndexPort, pc::kBitMaskRegister);
  hardware.outPort(pc::kGraphicsDataPort, 1);
  hardware.outPort(pc::kGraphicsIndexPort, pc::kBitMaskRegister);
  if (hardware.inPort(pc::kGraphicsDataPort) == 1) {
    found.adapterKind = 'V';
    if (found.monitorKind != 'M') found.bestMode = 18;
  } else {
    found.adapterKind = 'E';
  }
  // The probe left 1 in the mask, which would confine later drawing to one pixel of each byte;
  // 0xFF opens all eight again.
  hardware.outPort(pc::kGraphicsIndexPort, pc::kBitMaskRegister);
  hardware.outPort(pc::kGraphicsDataPort, 0xFF);

  info = found;
  return found.memoryKB;
}

int adapterLevel(std::uint16_t probeResult, const AdapterInfo& info) {
  if (probeResult == 0) return 1;
  const char a = info.adapterKind, m = info.monitorKind;
  if (a == 'E' && m == 'C' && info.bestMode == 13) return 2;
  if (a == 'E' && m == 'C' && info.bestMode == 14) return 3;
  if (a == 'E' && m == 'H' && info.bestMode == 16) return 4;
  if (a == 'V' && m != 'M' && info.bestMode > 17) return 5;
  return 1;
}

Value SETGRMODE(GraphicsModule& module, const Arguments& arguments) {
  if (!arguments.countIs(1) || !arguments.isNumber(0)) return -1;
  const std::int16_t index = arguments.int16(0);
  AdapterInfo info;
  const std::uint16_t probe = probeAdapter(module.hardware(), info);
  const int level = adapterLevel(probe, info);

  GraphicsState& state = module.state();
  // Indexes 0 and 1 pass at any level. From 2 up the level must reach the index: level 3 allows 2
  // and 3 but not 4. A refusal forgets the current index but leaves the screen and the stored size
  // alone.
  if (index < 0 || index > 5 || (index >= 2 && level < index)) {
    state.modeIndex = -1;
    return -1;
  }
  state.modeIndex = index;
  if (!module.raster().rasterSetMode(kModeTable[static_cast<std::size_t>(index)].videoMode)) {
    state.modeIndex = -1;
    return -1;
  }
  const raster::VideoConfig config = module.raster().rasterQueryConfig();
  state.screenWidth = config.width;
  state.screenHeight = config.height;
  return static_cast<int>(config.textRows);
}

// One number leaves the graphics mode and returns -1; any other arguments change nothing and
// return the current index.
Value SETTMODE(GraphicsModule& module, const Arguments& arguments) {
  GraphicsState& state = module.state();
  if (arguments.countIs(1) && arguments.isNumber(0)) {
    state.modeIndex = -1;
    const double mode = arguments.number(0);
    // Compared before the cast, so 2.5 selects mode 0 instead of being cut to 2.
    const std::int16_t textMode =
        (mode == 1 || mode == 2 || mode == 3) ? static_cast<std::int16_t>(mode) : std::int16_t{0};
    module.raster().rasterSetMode(textMode);
  }
  return static_cast<int>(state.modeIndex);
}

Value GYMAX(GraphicsModule& module, const Arguments&) {
  return static_cast<int>(module.state().screenHeight);
}

Value GCLEAR(GraphicsModule& module, const Arguments&) {
  module.raster().rasterSetBackground(0);
  module.raster().rasterClear();
  return NoValue{};
}

}  // namespace trenazher::graphics
