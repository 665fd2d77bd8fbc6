/*
 * Writes unsigned numbers as Braille digits, most significant first.
 */
#include "support/kv_braille.h"

namespace pgn2dots::support {

void AppendNumberToBraille(std::uint64_t number, std::u16string& out) {
  // Twenty slots suffice, since the largest 64-bit value has twenty decimal digits.
  char16_t digits[20];
  int count = 0;
  // The do-while emits one digit for zero. Digits are collected lowest first and then reversed, so
  // 305 is stored as 5,0,3 and written as 3,0,5.
  do {
    digits[count++] = BrailleDigit(static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number > 0);
  while (count > 0) out.push_back(digits[--count]);
}

std::u16string NumberToBraille(std::uint64_t number) {
  std::u16string text;
  AppendNumberToBraille(number, text);
  return text;
}

}  // namespace pgn2dots::support
