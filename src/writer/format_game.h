#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "game/game_record.h"

namespace pgn2dots::writer {

/// Appends the players line of a game, without a line end:
/// "Spieler A (2100) - Spieler B (1950) [C44]".
void AppendPlayersLine(const game::GameRecord& game, std::u16string& out);

/// Appends the event line of a game, without a line end: "Vereinsturnier, Musterstadt (3), 2019".
void AppendEventLine(const game::GameRecord& game, std::u16string& out);

/// Appends the move line of a game without its result: "{$, e/ e? ; sf: sc+_} ", each pair's
/// number in Braille digit signs, its half-moves, and single spaces between; handed on in pieces
/// as FormatGame says.
void AppendMoveLine(const game::MoveList& moves, std::u16string& out, std::size_t piece,
                    const std::function<void(std::u16string_view)>& hand_on);

/// Hands on the position line of a game, without a line end, part by part: each word of header
/// text ("Weiß", "Schwarz", "Weiß am Zug") with `is_header`, each side's pieces in the notation
/// ("kb+ th,"; none when the side has none) and the blanks between them without:
/// "Weiß kb+ th, Schwarz ka( Weiß am Zug".
void ForEachPositionPart(const game::StartingPosition& position,
                         const std::function<void(std::u16string_view text, bool is_header)>& part);

/// Appends the lines of a game, each followed by CR LF: players, event, the position it starts
/// from when it shows one, and moves (with the result) when it has any.
/// "Spieler A (2100) - Spieler B (1950) [C44]", "Vereinsturnier, Musterstadt (3), 2019",
/// "Weiß kg, td, f; g; h; Schwarz kg( f= g= h= Schwarz am Zug", "{$, e/ e? ; sf: sc+_} 1-0".
///
/// A game of any size: whenever the move line grows past `piece` characters, the text so far
/// goes to `hand_on` and `out` starts empty again, so a giant game is never held twice; a
/// half-move longer than that goes to `hand_on` as it stands. What is left at the end stays in
/// `out`.
void FormatGame(const game::GameRecord& game, std::u16string& out, std::size_t piece,
                const std::function<void(std::u16string_view)>& hand_on);

}  // namespace pgn2dots::writer
