#pragma once

#include <cstddef>
#include <cstdint>

namespace pgn2dots::support {

/// The Braille digit sign of a decimal digit '0'..'9': "1" -> ",", ..., "9" -> "*", "0" -> ")".
constexpr char16_t BrailleDigit(char16_t digit) {
  constexpr char16_t kSigns[] = u"),;:/?+=(*";
  return kSigns[digit - u'0'];
}

/// True for the Braille digit signs ",", ";", ":", "/", "?", "+", "=", "(", "*" and ")".
constexpr bool IsBrailleDigit(char16_t c) {
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    if (BrailleDigit(digit) == c) return true;
  }
  return false;
}

/// Writes a whole number in Braille digit signs, without a number sign (105 -> ",)?"), into
/// `out`, which holds 20 characters; returns the length.
std::size_t NumberToBraille(std::uint64_t number, char16_t* out);

}  // namespace pgn2dots::support
