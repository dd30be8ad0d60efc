/*
 * Assembles the emulated PC and keeps its running clock. The constructor fills one name table with
 * the graphics, picture and key functions, then attaches the observers that time a call and
 * refresh the screen after it. The tracer and outside callers share the same elapsed total.
 */
#include "app/machine.h"

#include <utility>

#include "pictures/loaders.h"

namespace trenazher::app {

Machine::Machine(platform::Devices devices, graphics::raster::AdapterPreset preset,
                 std::filesystem::path bankFolder)
    : bankFolder_(std::move(bankFolder)),
      adapter_(preset),
      console_(devices, adapter_),
      keys_(console_),
      graphics_(adapter_, adapter_, keys_),
      lastTimeOfDay_(console_.timeOfDayHundredths()) {
  graphics::registerGraphicsFunctions(table_, graphics_);
  pictures::registerPictureFunctions(table_, graphics_, bankFolder_);
  registerKeyFunctions(table_, keys_);
  table_.addObserver(tracer_);
  table_.addObserver(refresh_);
}

std::int64_t Machine::elapsedHundredths() {
  const std::int32_t now = console_.timeOfDayHundredths();
  // Adds only the step since the previous reading, from any caller, so the total does not restart
  // with the time of day.
  elapsed_ += platform::elapsedHundredths(lastTimeOfDay_, now);
  lastTimeOfDay_ = now;
  return elapsed_;
}

void Machine::Tracer::beforeCall(std::string_view, std::span<const graphics::Value>) {
  if (observer) callStart = machine.elapsedHundredths();
}

void Machine::Tracer::afterCall(std::string_view name, std::span<const graphics::Value> arguments,
                                const graphics::Value& result) {
  if (observer) observer({callStart, name, arguments, result});
}

}  // namespace trenazher::app
