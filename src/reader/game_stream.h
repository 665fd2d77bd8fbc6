#pragma once

#include "base/byte_source.h"
#include "reader/game_reader.h"
#include "reader/text_decoder.h"

namespace pgn2dots::reader {

/// Reads the games of a source from its first byte: decoding, clean-up and segmentation in one
/// stream, never holding more than a block of text and the current line. Each game that can be
/// stored goes to the sink as text; the reading stops early once the sink is satisfied.
void ReadGames(base::ByteSource& source, const AnsiDecoding& ansi, MovetextSink& games);

}  // namespace pgn2dots::reader
