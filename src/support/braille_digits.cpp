/*
 * Writes a whole number as Braille digit signs by collecting its decimal digits lowest first, then
 * reversing them.
 */
#include "support/braille_digits.h"

#include <algorithm>

namespace pgn2dots::support {

std::size_t NumberToBraille(std::uint64_t number, char16_t* out) {
  std::size_t count = 0;
  // The do loop writes one sign even for zero, so 0 gives ")".
  do {
    out[count++] = BrailleDigit(static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number > 0);
  std::reverse(out, out + count);
  return count;
}

}  // namespace pgn2dots::support
