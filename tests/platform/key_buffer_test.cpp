#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace trenazher::platform {
namespace {

KeyEvent letter(int n) {
  return {static_cast<std::uint8_t>('a' + n), static_cast<std::uint8_t>(0x10 + n)};
}

std::vector<KeyEvent> drain(KeyBuffer& buffer) {
  std::vector<KeyEvent> keys;
  while (auto key = buffer.pop()) keys.push_back(*key);
  return keys;
}

// Typed ahead: the first 15 keys come out in order, later ones are lost; once the program has
// taken a key there is room for one more.
TEST(KeyBuffer, KeepsTheFirstFifteenInOrder) {
  KeyBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(buffer.pop());
  for (int n = 0; n < 17; ++n) buffer.push(letter(n));
  std::vector<KeyEvent> expected;
  for (int n = 0; n < 15; ++n) expected.push_back(letter(n));
  EXPECT_EQ(drain(buffer), expected);
  EXPECT_TRUE(buffer.empty());

  for (int n = 0; n < 15; ++n) buffer.push(letter(n));
  EXPECT_EQ(buffer.pop(), letter(0));
  buffer.push(letter(20));
  buffer.push(letter(21));  // full again: lost
  std::vector<KeyEvent> rest(expected.begin() + 1, expected.end());
  rest.push_back(letter(20));
  EXPECT_EQ(drain(buffer), rest);
}

}  // namespace
}  // namespace trenazher::platform
