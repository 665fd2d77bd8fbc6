#include "braille/convert_game.h"

#include "braille/convert_movetext.h"

namespace pgn2dots::braille {

void ConvertGame(game::GameText& text, game::MoveList& moves, game::GameSink& stored) {
  ConvertMovetext(text.movetext, moves);
  game::StoreGame(text.header, moves, stored);
  moves.clear();
}

}  // namespace pgn2dots::braille
