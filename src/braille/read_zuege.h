#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reader/game_record.h"

namespace pgn2dots::braille {

/// The Braille sign of a SAN piece letter (B, K, N, Q, R); every other character stays.
constexpr char16_t PieceToBraille(char16_t c) {
  // A table, not a switch: the first letter of every half-move passes here.
  constexpr std::array<char16_t, 128> kSigns = [] {
    std::array<char16_t, 128> signs{};
    for (char16_t letter = 0; letter < 128; ++letter) signs[letter] = letter;
    signs[u'B'] = u'l';
    signs[u'K'] = u'k';
    signs[u'N'] = u's';
    signs[u'Q'] = u'n';
    signs[u'R'] = u't';
    return signs;
  }();
  return c < 128 ? kSigns[c] : c;
}

/// The text with each digit 1 to 9 replaced by its Braille digit sign; "0" stays.
std::u16string DigitsToBraille(std::u16string_view text);

/// Converts one SAN word into its Braille half-move ("exd5" -> "e<d?", "O-O" -> "jj"),
/// replacing the contents of `out`.
void ConvertHalfMove(std::u16string_view word, std::u16string& out);

/// Turns a game's movetext, read in pieces, into move pairs. Words are separated by spaces (a tab
/// belongs to the word); move numbers (words ending in ".") are skipped, and the last word is
/// dropped when it holds a "-" (the result).
class MoveListBuilder {
 public:
  /// Appends to `zug`; each block of movetext begins with white's half-move. Without
  /// `keep_half_moves` the pairs are only counted, their half-moves left empty: enough to know
  /// whether a game is stored, in no memory for a giant word.
  explicit MoveListBuilder(reader::TZug& zug, bool keep_half_moves = true)
      : zug_(zug), keep_half_moves_(keep_half_moves) {}
  /// Reads more of the movetext.
  void Text(std::u16string_view chars);
  /// Ends the current word, as a space does (the end of a line of movetext).
  void EndWord();
  /// Ends the movetext: withdraws the last word when it was the result, and starts anew with white.
  void End();

 private:
  /// Converts a word (`length` characters, never a space) into a half-move at `to`, which is at
  /// the end of the zug's half-moves and may be the word itself; a move number is dropped.
  void AddHalfMove(const char16_t* word, std::size_t length, char16_t* to);
  /// The half-move that ends at the zug's length goes to white or black.
  void AddPairHalf(bool has_dash);

  // A word that spans pieces stands in the zug's text behind its last half-move, and is
  // converted there when it ends.
  reader::TZug& zug_;
  const bool keep_half_moves_;
  // The word being counted, when half-moves are only counted.
  bool counted_word_ = false;
  char16_t counted_last_ = 0;
  bool counted_dash_ = false;
  bool white_to_move_ = true;
  bool last_was_converted_ = false;
  bool last_has_dash_ = false;
};

/// Converts a game's whole movetext (words separated by spaces) and appends its pairs to `zug`.
void ReadZuege(std::u16string_view movetext, reader::TZug& zug);

}  // namespace pgn2dots::braille
