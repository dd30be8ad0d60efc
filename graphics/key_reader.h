#pragma once

#include <cstdint>

namespace trenazher::graphics {

// What the number entry needs of the keyboard: one key at a time straight from the platform,
// and the system's last key code, which it sets when it ends.
class KeyReader {
 public:
  virtual ~KeyReader() = default;
  // Waits for one key; its character code when it has one (1 to 255), else 256 + scan code.
  virtual int waitKey() = 0;
  virtual void setLastKeyCode(std::int16_t code) = 0;
};

// A keyboard without a user: every wait gives Esc, as for a picture drawn by a tool.
class NoKeys final : public KeyReader {
 public:
  int waitKey() override { return 27; }
  void setLastKeyCode(std::int16_t) override {}
};

}  // namespace trenazher::graphics
