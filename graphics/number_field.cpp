/*
 * Holds the editing rules of the number field, without screen or keyboard. editNumberBuffer maps
 * one key to a helper that changes the buffer or the cursor, then tells from which place to draw
 * again. The point splits the buffer into two parts, and the shifts stay inside one part so that
 * the point keeps its place. formatNumberField and readNumberField turn a number into such a
 * buffer and back; the point key uses both to tidy the integer part.
 */
#include "graphics/number_field.h"

#include <cstdio>
#include <string_view>

#include "base/decimal.h"
#include "graphics/key_codes.h"
#include "graphics/value.h"

namespace trenazher::graphics {
namespace {

constexpr std::string_view kTyped = "1234567890-+";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Places `from` to `to` move one place left over `from` - 1; place `to` becomes a blank.
void shiftLeft(std::string& buffer, int from, int to) {
  // Going upward reads each character before it is overwritten. `from` must be at least 1: "12345"
  // with 2 and 4 becomes "1345 ".
  for (int i = from; i <= to; ++i) buffer[static_cast<std::size_t>(i - 1)] = buffer[i];
  buffer[static_cast<std::size_t>(to)] = ' ';
}

// Places `from` to `to` - 1 move one place right; the character of place `to` is lost.
void shiftRight(std::string& buffer, int from, int to) {
  // Going downward for the same reason. Place `from` keeps its old character until the caller
  // overwrites it: "12345" with 1 and 4 becomes "12234".
  for (int i = to; i > from; --i) buffer[static_cast<std::size_t>(i)] = buffer[i - 1];
}

void moveRight(NumberField& field) {
  if (field.cursor < field.width() - 1) {
    ++field.cursor;
    // A place always follows the point, so the second step stays inside the field. Without
    // decimals the point place is -1 and never matches.
    if (field.cursor == field.pointPlace()) ++field.cursor;
  }
}

void moveLeft(NumberField& field) {
  if (field.cursor > 0) {
    --field.cursor;
    if (field.cursor == field.pointPlace()) --field.cursor;
  }
}

void backspace(NumberField& field) {
  const int point = field.pointPlace();
  const int last = field.width() - 1;
  if (field.cursor == 0) return;
  if (field.decimals > 0 && field.cursor < point) {
    // Removes the character left of the cursor and blanks the place before the point: "123.45"
    // with the cursor at 2 becomes "13 .45", cursor 1.
    shiftLeft(field.buffer, field.cursor, point - 1);
    --field.cursor;
  } else {
    // Without decimals the whole field is one part; in the fraction a digit pulled onto the
    // point gives way to the point again.
    shiftLeft(field.buffer, field.cursor, last);
    --field.cursor;
    // From the first fraction place, "123.45" with the cursor at 4 first becomes "12345 ", then
    // "123.5 " with the cursor at 2, on the other side of the point.
    if (field.cursor == point) {
      field.buffer[static_cast<std::size_t>(point)] = '.';
      --field.cursor;
    }
  }
}

void deleteAtCursor(NumberField& field) {
  const int point = field.pointPlace();
  // The end of the cursor's part: the place before the point in the integer part.
  const int partEnd = field.cursor < point ? point - 1 : field.width() - 1;
  // The cursor stays and the rest of its part closes up: "123.45" at place 0 becomes "23 .45".
  if (field.cursor < partEnd) {
    shiftLeft(field.buffer, field.cursor + 1, partEnd);
  } else {
    field.buffer[static_cast<std::size_t>(partEnd)] = ' ';
  }
}

void tidyAndGoToFraction(NumberField& field) {
  if (field.decimals == 0) return;
  const int point = field.pointPlace();
  // Place 0 may hold a sign or a blank without calling for tidying.
  const auto afterPlaceZero =
      std::string_view(field.buffer).substr(1, static_cast<std::size_t>(point - 1));
  if (afterPlaceZero.find_first_not_of("0123456789") != std::string_view::npos) {
    // The integer part becomes the number read, right-aligned; the fraction stays as typed.
    const std::string fraction = field.buffer.substr(static_cast<std::size_t>(point + 1));
    // "12 .50" in 6 places reads as 12, since the blank ends the number; that formats as " 12.00",
    // and putting the old fraction back gives " 12.50".
    std::string tidied =
        formatNumberField(readNumberField(field.buffer), field.width(), field.decimals);
    tidied.replace(static_cast<std::size_t>(point + 1), fraction.size(), fraction);
    field.buffer = std::move(tidied);
  }
  field.cursor = point + 1;
}

void type(NumberField& field, char character) {
  const int point = field.pointPlace();
  // Moving, deleting and the point key leave zeroStart set, so a character typed after them still
  // blanks the field.
  if (field.zeroStart) {
    for (char& c : field.buffer) c = ' ';
    if (point >= 0) field.buffer[static_cast<std::size_t>(point)] = '.';
    field.zeroStart = false;
  }
  if (field.insert) {
    if (field.decimals > 0 && field.cursor < point) {
      // The last character of the part drops out: inserting 9 at place 0 of "123.45" gives
      // "912.45".
      shiftRight(field.buffer, field.cursor, point - 1);
    } else {
      shiftRight(field.buffer, field.cursor, field.width() - 1);
    }
  }
  field.buffer[static_cast<std::size_t>(field.cursor)] = character;
  moveRight(field);
}

}  // namespace

FieldStep editNumberBuffer(NumberField field, int key) {
  namespace k = field_key;
  FieldStep step;
  bool fromStart = false;  // the whole field is drawn again
  switch (key) {
    case k::kEnter:
      step.endKeyCode = key_code::kEnter;
      break;
    case k::kUp:
      step.endKeyCode = key_code::kUp;
      break;
    case k::kDown:
      step.endKeyCode = key_code::kDown;
      break;
    case k::kEsc:
      step.endKeyCode = key_code::kEsc;
      break;
    case k::kHome:
      field.cursor = 0;
      break;
    case k::kEnd:
      field.cursor = field.width() - 1;
      break;
    case k::kLeft:
      moveLeft(field);
      break;
    case k::kRight:
      moveRight(field);
      break;
    case k::kIns:
      field.insert = !field.insert;
      break;
    case k::kDel:
      deleteAtCursor(field);
      break;
    case k::kBackspace:
      backspace(field);
      break;
    case k::kPoint:
      tidyAndGoToFraction(field);
      fromStart = true;
      break;
    default:
      // The range test comes before the cast: code 305 (256 + 49) would otherwise turn into the
      // character "1".
      if (key > 0 && key < 256 && kTyped.find(static_cast<char>(key)) != std::string_view::npos) {
        // Read before type() clears the flag.
        fromStart = field.zeroStart;
        type(field, static_cast<char>(key));
      }
      break;
  }
  // Two places back, because typing before the point moves the cursor by two: from place 2 over a
  // point at 3 to place 4, and place 2 has changed.
  step.redrawStart = fromStart || field.cursor <= 1 ? 0 : field.cursor - 2;
  step.field = std::move(field);
  return step;
}

std::string formatNumberField(double value, int width, int decimals) {
  const long whole = toInt32(value);
  auto print = [&](char* out, std::size_t size) {
    return decimals > 0 ? std::snprintf(out, size, "%*.*lf", width, decimals, value)
                        : std::snprintf(out, size, "%*ld", width, whole);
  };
  // The first print only measures; the second fills a buffer with room for the closing zero, which
  // resize then cuts off.
  const int length = print(nullptr, 0);
  if (length < 0 || length > width) {
    // 1234.5 with width 6 and 2 decimals needs 7 places and gives "***.**". Such a field reads
    // back as 0.
    std::string stars(static_cast<std::size_t>(width), '*');
    if (decimals > 0) stars[static_cast<std::size_t>(width - decimals - 1)] = '.';
    return stars;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  print(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

double readNumberField(std::string_view buffer) {
  std::size_t i = 0;
  while (i < buffer.size() && buffer[i] == ' ') ++i;
  bool negative = false;
  if (i < buffer.size() && (buffer[i] == '-' || buffer[i] == '+')) negative = buffer[i++] == '-';
  std::string number;
  while (i < buffer.size() && isDigit(buffer[i])) number += buffer[i++];
  // A point counts only with a digit after it, so "12." reads as 12.
  if (i + 1 < buffer.size() && buffer[i] == '.' && isDigit(buffer[i + 1])) {
    number += buffer[i++];
    while (i < buffer.size() && isDigit(buffer[i])) number += buffer[i++];
  }
  if (number.empty()) return 0;
  const double value = base::parseDecimal(number).value_or(0.0);
  return negative ? -value : value;
}

}  // namespace trenazher::graphics
