#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "braille/word_shape.h"
#include "game/game_record.h"

namespace pgn2dots::braille {

/// For each ASCII character its Braille sign as a piece letter (B, K, N, Q, R), else itself. A
/// table at namespace scope: built once, never on the stack of a call.
inline constexpr std::array<char16_t, 128> kPieceSigns = [] {
  std::array<char16_t, 128> signs{};
  for (char16_t letter = 0; letter < 128; ++letter) signs[letter] = letter;
  signs[u'B'] = u'l';
  signs[u'K'] = u'k';
  signs[u'N'] = u's';
  signs[u'Q'] = u'n';
  signs[u'R'] = u't';
  // German piece letters: Dame, Turm, Läufer, Springer.
  signs[u'D'] = u'n';
  signs[u'T'] = u't';
  signs[u'L'] = u'l';
  signs[u'S'] = u's';
  return signs;
}();

/// The Braille sign of a piece letter (B, K, N, Q, R, and the German D, T, L, S); every other
/// character stays.
constexpr char16_t PieceToBraille(char16_t c) {
  // A table, not a switch: the first letter of every half-move passes here.
  return c < 128 ? kPieceSigns[c] : c;
}

/// Turns a game's movetext, read in pieces, into move pairs. Words are separated by spaces; only
/// moves take a half-move's place (ClassifyWord): move numbers, results, evaluations and prose
/// take none, and annotations ("$1", "!?") join the half-move before them. A result with no move
/// behind it is the game's result (Result()). The move number before the first move numbers the
/// pairs; after "20..." the first move is black's, and "..." stands for white's. Without a move
/// number or dots before the first move, the position the game starts from decides (StartFrom).
class MoveListBuilder {
 public:
  /// Appends to `moves`; each block of movetext begins with white's half-move unless its move
  /// number says otherwise. Without `keep_half_moves` the pairs are only counted, their
  /// half-moves left empty, and at most three pairs kept: enough to know whether a game is
  /// stored, in no memory for a giant word or a giant game.
  explicit MoveListBuilder(game::MoveList& moves, bool keep_half_moves = true)
      : moves_(moves), keep_half_moves_(keep_half_moves) {}
  /// The next block of movetext starts from a position: with black to move, its first move is
  /// black's, and its pairs are numbered from `move_number` (when not 0), unless its own move
  /// number or dots say otherwise.
  void StartFrom(bool black_to_move, std::uint64_t move_number);
  /// Reads more of the movetext.
  void Text(std::u16string_view chars);
  /// Ends the current word, as a space does (the end of a line of movetext).
  void EndWord();
  /// Ends the movetext, and starts anew with white.
  void End();
  /// The result that ended the last block of movetext ("1-0", "1/2"); empty when none did, and
  /// when half-moves are only counted.
  std::u16string_view Result() const { return result_; }

 private:
  /// Converts a word (`length` characters, never a space) at `to`, which is at the end of the
  /// moves's half-moves, has room for one character more and may be the word itself.
  void AddWord(const char16_t* word, std::size_t length, char16_t* to);
  /// The half-move that ends at the move list's length goes to white or black.
  void AddPairHalf();
  /// A result word: the game's result unless a move follows.
  void NoteResult(std::u16string_view word);
  /// Before the block's first word: the position it starts from takes effect.
  void StartBlock();
  /// A word before the block's first half-move: a move number ("20.", "20...Rc7") or full stops
  /// ("...") tell the first pair's number and whose the first move is.
  void NoteMoveNumber(std::u16string_view word);
  /// The full stops at the start of a word before the block's first half-move, behind the digits
  /// of a move number: two or more make the first move black's.
  void NoteLeadingDots(std::size_t dots);
  /// Black's half-move, which ends at the move list's length and begins at `start`, is the first of
  /// the block: "..." stands for white's before it.
  void AddNoWhiteHalfMove(std::size_t start);

  // A word that spans pieces stands in the move list's text behind its last half-move, and is
  // converted there when it ends.
  game::MoveList& moves_;
  const bool keep_half_moves_;
  // The word being read, when half-moves are only counted.
  WordShape counted_word_;
  bool white_to_move_ = true;
  bool block_has_half_move_ = false;
  bool block_started_ = false;
  // The position the block starts from.
  bool position_black_to_move_ = false;
  std::uint64_t position_move_number_ = 0;
  // Before the block's first half-move: what its move numbers said.
  bool number_taken_ = false;
  bool black_moves_first_ = false;
  std::u16string result_;
};

}  // namespace pgn2dots::braille
