#pragma once
// The call-by-name table of the graphics module: the application calls every module function
// through it, so that a trace of every call, by name, with its arguments and result, has one
// place in the code.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/value.h"

namespace trenazher::graphics {

using ModuleFunction = std::function<Value(std::span<const Value> arguments)>;

class CallObserver {
 public:
  virtual ~CallObserver() = default;
  virtual void beforeCall(std::string_view name, std::span<const Value> arguments) {
    (void)name;
    (void)arguments;
  }
  virtual void afterCall(std::string_view name, std::span<const Value> arguments,
                         const Value& result) = 0;
};

class NameTable {
 public:
  // Names are upper case, as the application writes them.
  void add(std::string name, ModuleFunction function);
  bool contains(std::string_view name) const;

  // Calls a function that the table holds; an unknown name is a fault of the caller.
  Value call(std::string_view name, std::span<const Value> arguments) const;
  Value call(std::string_view name, std::initializer_list<Value> arguments) const {
    return call(name, std::span<const Value>(arguments.begin(), arguments.size()));
  }

  // Observers see every call, in the order they were added.
  void addObserver(CallObserver& observer) { observers_.push_back(&observer); }

 private:
  std::map<std::string, ModuleFunction, std::less<>> functions_;
  std::vector<CallObserver*> observers_;
};

}  // namespace trenazher::graphics
