/*
 * Keeps functions under their names and wraps a call in its observers: all beforeCall, then the
 * function, then all afterCall.
 */
#include "graphics/name_table.h"

#include <stdexcept>

namespace trenazher::graphics {

void NameTable::add(std::string name, ModuleFunction function) {
  // Adding a name again replaces its function.
  functions_[std::move(name)] = std::move(function);
}

bool NameTable::contains(std::string_view name) const {
  return functions_.contains(name);
}

Value NameTable::call(std::string_view name, std::span<const Value> arguments) const {
  auto it = functions_.find(name);
  if (it == functions_.end()) {
    throw std::logic_error("no module function named " + std::string(name));
  }
  for (CallObserver* observer : observers_) observer->beforeCall(name, arguments);
  // When the function throws, afterCall is not reached.
  Value result = it->second(arguments);
  for (CallObserver* observer : observers_) observer->afterCall(name, arguments, result);
  return result;
}

}  // namespace trenazher::graphics
