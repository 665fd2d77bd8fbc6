#pragma once

#include <cstdint>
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

/// One SAN word on its way to a Braille half-move, read a character at a time: the first "x"
/// and the first "+" are noted and dropped, digits become Braille digit signs at once.
class HalfMove {
 public:
  HalfMove() { text_.resize(kInitialRoom); }

  /// Reads characters of words; at every space that ends a word it calls `word_end()`, which
  /// must Finish or Discard the word. Defined where it is used.
  template <typename WordEnd>
  void Read(std::u16string_view chars, WordEnd word_end);
  /// True when no character has been read since the last Finish.
  bool Empty() const { return state_.length == 0 && !state_.capture && !state_.check; }
  /// The word's last character as written, "." for a move number.
  char16_t LastWritten() const { return state_.last_written; }
  /// True when the word holds a "-" (a result such as "1-0").
  bool HasDash() const { return state_.has_dash; }
  /// Completes the half-move into `out` (sign, promotion, castling, piece) and starts anew.
  void Finish(std::u16string& out);
  /// Starts anew without a half-move.
  void Discard() { state_ = State(); }
  /// Gives back the memory of a giant word.
  void Shrink();

 private:
  static constexpr std::size_t kInitialRoom = 64;
  /// Words longer than this give their memory back when done.
  static constexpr std::size_t kGiantWord = 1 << 20;

  struct State {
    std::size_t length = 0;                     // of the text so far
    std::size_t equals = std::u16string::npos;  // where the first "=" stands in the text
    char16_t last_kept = 0;                     // the last character kept, as written
    char16_t last_written = 0;                  // the last character, as written
    bool capture = false;
    bool check = false;
    bool has_dash = false;
  };

  /// The text with room for `more` characters; its address may change.
  char16_t* Room(std::size_t more);

  std::u16string text_;  // the word so far, as far as converted; used up to state_.length
  State state_;
};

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
  reader::TZug& zug_;
  HalfMove word_;
  bool white_to_move_ = true;
  bool last_was_converted_ = false;
  bool last_has_dash_ = false;
};

/// Converts a game's whole movetext (words separated by spaces) and appends its pairs to `zug`.
void ReadZuege(std::u16string_view movetext, reader::TZug& zug);

}  // namespace pgn2dots::braille
