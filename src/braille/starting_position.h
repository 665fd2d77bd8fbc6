#pragma once

#include <cstdint>
#include <string_view>

#include "game/game_record.h"

namespace pgn2dots::braille {

/// What a game's FEN tag says of its first move, when it names a position to show.
struct FenStart {
  bool black_to_move = false;
  std::uint64_t move_number = 0;  // the full-move number, 1 to 999999999; 0 when it names none
};

/// Reads the value of a FEN tag. When its piece placement is valid (8 ranks of 8 squares, the
/// piece letters KQRBNPkqrbnp and the digits 1 to 8) and is not the start position, `position`
/// is shown: each side's pieces in Braille, king, queen, rooks, bishops, knights, pawns, pieces
/// of one kind by file and then by rank ("kg, td, f; g; h;"), and who moves first (the second
/// field: "b" black, anything else white). Returns who moves first and the full-move number (the
/// sixth field) when the position is shown; the default (white, no number) otherwise.
FenStart ReadStartingPosition(std::u16string_view fen, game::StartingPosition& position);

}  // namespace pgn2dots::braille
