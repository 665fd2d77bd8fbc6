#pragma once

// Equality of the game record's parts, for the tests' expectations: the program itself never
// compares two games.

#include <cstddef>

#include "game/game_record.h"

namespace pgn2dots::game {

/// The same pairs with the same half-moves, numbered from the same first number.
inline bool operator==(const MoveList& a, const MoveList& b) {
  if (a.size() != b.size() || a.FirstNumber() != b.FirstNumber()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.White(i) != b.White(i) || a.Black(i) != b.Black(i)) return false;
  }
  return true;
}

inline bool operator==(const StartingPosition& a, const StartingPosition& b) {
  return a.shown == b.shown && a.black_to_move == b.black_to_move && a.white == b.white &&
         a.black == b.black;
}

/// Every header text (as Texts() lists them), the position and the moves.
inline bool operator==(const GameRecord& a, const GameRecord& b) {
  GameRecord left = a;
  GameRecord right = b;
  const auto left_texts = left.Texts();
  const auto right_texts = right.Texts();
  for (std::size_t i = 0; i < left_texts.size(); ++i) {
    if (*left_texts[i] != *right_texts[i]) return false;
  }
  return a.position == b.position && a.moves == b.moves;
}

}  // namespace pgn2dots::game
