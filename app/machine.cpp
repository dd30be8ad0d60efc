#include "app/machine.h"

#include "graphics/trace_format.h"
#include "pictures/loaders.h"

namespace trenazher::app {

Machine::Machine(platform::Console& console, raster::AdapterPreset preset)
    : console_(console),
      adapter_(preset),
      keys_(console),
      graphics_(adapter_, adapter_, keys_),
      lastTimeOfDay_(console.timeOfDayHundredths()) {
  console_.attach(adapter_);
  graphics::registerGraphicsFunctions(table_, graphics_);
  pictures::registerPictureFunctions(table_, graphics_);
  registerKeyFunctions(table_, keys_);
  table_.setObserver(this);
}

std::int64_t Machine::elapsedHundredths() {
  const std::int32_t now = console_.timeOfDayHundredths();
  elapsed_ += platform::elapsedHundredths(lastTimeOfDay_, now);
  lastTimeOfDay_ = now;
  return elapsed_;
}

void Machine::beforeCall(std::string_view, std::span<const graphics::Value>) {
  if (traceSink_) callStart_ = elapsedHundredths();
}

void Machine::afterCall(std::string_view name, std::span<const graphics::Value> arguments,
                        const graphics::Value& result) {
  if (traceSink_) traceSink_(graphics::formatCall(callStart_, name, arguments, result));
  console_.drawn();
}

}  // namespace trenazher::app
