#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reader/game_record.h"

namespace pgn2dots::braille {

/// The Braille sign of a SAN piece letter (B, K, N, Q, R); every other character stays.
constexpr char16_t PieceToBraille(char16_t c) {
  switch (c) {
    case u'B':
      return u'l';
    case u'K':
      return u'k';
    case u'N':
      return u's';
    case u'Q':
      return u'n';
    case u'R':
      return u't';
    default:
      return c;
  }
}

/// The text with each digit 1 to 9 replaced by its Braille digit sign; "0" stays.
std::u16string DigitsToBraille(std::u16string_view text);

/// A half-move converted in place.
struct ConvertedHalfMove {
  std::size_t length;  // of the half-move, never more than the word's
  bool has_dash;       // the word held a "-" (a result such as "1-0")
};

/// Converts the SAN word in `text`, its `length` characters, into its Braille half-move in place:
/// the first "x" and the first "+" go and give the sign before the last two characters, digits
/// become Braille digit signs, "=Q" the promotion sign and the piece, "O-O" "jj", and a piece
/// letter at the start its Braille sign.
ConvertedHalfMove ConvertHalfMoveInPlace(char16_t* text, std::size_t length);

/// Converts one SAN word into its Braille half-move ("exd5" -> "e<d?", "O-O" -> "jj"),
/// replacing the contents of `out`.
void ConvertHalfMove(std::u16string_view word, std::u16string& out);

/// Turns a game's movetext, read in pieces, into move pairs. Words are separated by spaces (a tab
/// belongs to the word); move numbers (words ending in ".") are skipped, and the last word is
/// dropped when it holds a "-" (the result).
class MoveListBuilder {
 public:
  /// Appends to `zug`; each block of movetext begins with white's half-move.
  explicit MoveListBuilder(reader::TZug& zug) : zug_(zug) {}
  /// Reads more of the movetext.
  void Text(std::u16string_view chars);
  /// Ends the current word, as a space does (the end of a line of movetext).
  void EndWord();
  /// Ends the movetext: withdraws the last word when it was the result, and starts anew with white.
  void End();

 private:
  // The word being read stands in the zug's text behind its last half-move, and is converted
  // there when it ends.
  reader::TZug& zug_;
  bool white_to_move_ = true;
  bool last_was_converted_ = false;
  bool last_has_dash_ = false;
};

/// Converts a game's whole movetext (words separated by spaces) and appends its pairs to `zug`.
void ReadZuege(std::u16string_view movetext, reader::TZug& zug);

}  // namespace pgn2dots::braille
