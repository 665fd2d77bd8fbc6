#include "braille/convert_game.h"

#include "braille/convert_movetext.h"
#include "braille/starting_position.h"

namespace pgn2dots::braille {

bool ConvertGame(game::GameText& text, game::MoveList& moves, game::GameSink& stored) {
  game::GameRecord& header = text.header;
  const FenStart start = ReadStartingPosition(header.fen, header.position);
  MoveListBuilder builder(moves);
  builder.StartFrom(start.black_to_move, start.move_number);
  builder.Text(text.movetext);
  builder.End();
  // A game without a Result tag takes the result its movetext ends with.
  if (header.result.empty()) header.result.assign(builder.Result());
  const bool is_stored = game::StoreGame(header, moves, stored);
  moves.clear();
  return is_stored;
}

}  // namespace pgn2dots::braille
