#pragma once

#include "base/byte_source.h"
#include "game/game_record.h"
#include "reader/text_decoder.h"

namespace pgn2dots::reader {

/// Reads the games of a source from its first byte: decoding, clean-up, segmentation and move
/// conversion in one stream, never holding more than a block of text and the current game.
/// Each complete game goes to the sink; the reading stops early once the sink is satisfied.
void ReadGames(base::ByteSource& source, const AnsiDecoding& ansi, game::GameSink& daten);

}  // namespace pgn2dots::reader
