#pragma once

#include "game/game_record.h"

namespace pgn2dots::braille {

/// Converts the movetext of a game the reader handed on, its header already read, into its move
/// pairs, from the position its FEN tag names, and stores the game in `stored` when it is complete
/// (StoreGame); `moves` is room for the pairs, empty again after. Returns whether the game was
/// stored.
bool ConvertGame(game::GameText& text, game::MoveList& moves, game::GameSink& stored);

}  // namespace pgn2dots::braille
