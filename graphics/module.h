#pragma once
// The graphics module: its state and the objects its functions draw and read through.

#include "graphics/arguments.h"
#include "graphics/graphics_state.h"
#include "graphics/key_reader.h"
#include "graphics/name_table.h"
#include "graphics/raster/raster_services.h"

namespace trenazher::graphics {

class GraphicsModule {
 public:
  GraphicsModule(raster::RasterServices& raster, raster::AdapterHardware& hardware, KeyReader& keys)
      : raster_(raster), hardware_(hardware), keys_(keys) {}

  GraphicsState& state() { return state_; }
  const GraphicsState& state() const { return state_; }
  raster::RasterServices& raster() { return raster_; }
  raster::AdapterHardware& hardware() { return hardware_; }
  KeyReader& keys() { return keys_; }

 private:
  GraphicsState state_;
  raster::RasterServices& raster_;
  raster::AdapterHardware& hardware_;
  KeyReader& keys_;
};

// Adds every function of the module to the table: SETGRMODE, SETTMODE, GYMAX, GCLEAR, GBAR,
// GRECTANGLE, GSAY, GGETNUM, ALLTRIM.
void registerGraphicsFunctions(NameTable& table, GraphicsModule& module);

}  // namespace trenazher::graphics
