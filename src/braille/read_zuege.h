#pragma once

#include <string>
#include <string_view>

#include "reader/game_record.h"

namespace pgn2dots::braille {

/// The Braille sign of a SAN piece letter (B, K, N, Q, R); every other character stays.
constexpr char16_t PieceToBraille(char16_t c) {
  switch (c) {
    case u'B': return u'l';
    case u'K': return u'k';
    case u'N': return u's';
    case u'Q': return u'n';
    case u'R': return u't';
    default: return c;
  }
}

/// The text with each digit 1 to 9 replaced by its Braille digit sign; "0" stays.
std::u16string DigitsToBraille(std::u16string_view text);

/// Converts one SAN word into its Braille half-move ("exd5" -> "e<d?", "O-O" -> "jj"),
/// replacing the contents of `out`.
void ConvertHalfMove(std::u16string_view word, std::u16string& out);

/// Turns the words of one game's movetext, one at a time, into move pairs: move numbers (words
/// ending in ".") are skipped, and the last word is dropped when it holds a "-" (the result).
class MoveListBuilder {
 public:
  /// Appends to `zug`; each block of movetext begins with white's half-move.
  explicit MoveListBuilder(reader::TZug& zug) : zug_(zug) {}
  /// Converts the next word of the movetext.
  void AddWord(std::u16string_view word);
  /// Ends the movetext: withdraws the last word when it was the result, and starts anew with white.
  void End();

 private:
  reader::TZug& zug_;
  bool white_to_move_ = true;
  bool last_was_converted_ = false;
  bool last_has_dash_ = false;
};

/// Converts a game's whole movetext (words separated by spaces) and appends its pairs to `zug`.
void ReadZuege(std::u16string_view movetext, reader::TZug& zug);

}  // namespace pgn2dots::braille
