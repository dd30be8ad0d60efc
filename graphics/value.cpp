#include "graphics/value.h"

#include <cmath>

namespace trenazher::graphics {
namespace {

// The low `bits` bits of the whole part, as a signed integer of that width.
std::int64_t lowBits(double number, double modulus) {
  if (!std::isfinite(number)) return 0;
  double whole = std::fmod(std::trunc(number), modulus);  // exact for doubles
  auto value = static_cast<std::int64_t>(whole);
  auto half = static_cast<std::int64_t>(modulus / 2);
  auto full = static_cast<std::int64_t>(modulus);
  if (value >= half) value -= full;
  if (value < -half) value += full;
  return value;
}

}  // namespace

std::int16_t toInt16(double number) {
  return static_cast<std::int16_t>(lowBits(number, 65536.0));
}

std::int32_t toInt32(double number) {
  return static_cast<std::int32_t>(lowBits(number, 4294967296.0));
}

}  // namespace trenazher::graphics
