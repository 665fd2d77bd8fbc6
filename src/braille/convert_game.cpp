#include "braille/convert_game.h"

#include "braille/read_zuege.h"

namespace pgn2dots::braille {

void ConvertGame(game::GameText& text, game::TZug& zug, game::GameSink& stored) {
  ReadZuege(text.Movetext, zug);
  game::StoreGame(text.Header, zug, stored);
  zug.clear();
}

}  // namespace pgn2dots::braille
