#pragma once
// The keys typed ahead of the program, kept as the PC's keyboard buffer keeps them: 15 at the
// most, in the order they were typed; a key typed into a full buffer is lost.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/platform.h"

namespace trenazher::platform {

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  void push(KeyEvent key) {
    if (keys_.size() < kCapacity) keys_.push_back(key);
  }
  std::optional<KeyEvent> pop() {
    if (keys_.empty()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<KeyEvent> keys_;
};

}  // namespace trenazher::platform
