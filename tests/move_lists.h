#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "game/game_record.h"
#include "writer/format_game.h"

namespace pgn2dots::testing {

/// One move pair as a test writes it: white's half-move and black's (empty when the moves ended
/// after white's).
struct MovePair {
  std::u16string_view white;
  std::u16string_view black;
};

/// Appends a pair to `moves` through the list's own building: each half-move is written into the
/// room behind the text and then taken on, as the move conversion does.
inline void AppendPair(game::MoveList& moves, const MovePair& pair) {
  std::copy(pair.white.begin(), pair.white.end(), moves.Room(pair.white.size()));
  moves.SetLength(moves.Length() + pair.white.size());
  moves.AddWhite();
  std::copy(pair.black.begin(), pair.black.end(), moves.Room(pair.black.size()));
  moves.SetLength(moves.Length() + pair.black.size());
  moves.AddBlack();
}

/// A move list of the given pairs, numbered from 1.
inline game::MoveList Moves(std::span<const MovePair> pairs) {
  game::MoveList moves;
  for (const MovePair& pair : pairs) AppendPair(moves, pair);
  return moves;
}
inline game::MoveList Moves(std::initializer_list<MovePair> pairs) {
  return Moves(std::span<const MovePair>(pairs.begin(), pairs.size()));
}

/// The lines of a game as FormatGame writes them (players, event, a position when it is shown,
/// moves when it has any), all of them in `out`.
inline void FormatWholeGame(const game::GameRecord& game, std::u16string& out) {
  writer::FormatGame(game, out, std::u16string::npos, [](std::u16string_view) {});
}

}  // namespace pgn2dots::testing
