#include "reader/game_stream.h"

#include "reader/clean_up.h"

namespace pgn2dots::reader {

void ReadGames(base::ByteSource& source, const AnsiDecoding& ansi, MovetextSink& games) {
  source.Rewind();
  TextDecoder decoder(source, ansi);
  GameReader reader(games);
  CleanUp clean_up(reader);
  for (;;) {
    std::uint64_t first_index = 0;
    const std::u16string_view units = decoder.Next(first_index);
    if (units.empty()) {
      // A "{" or "(" left open keeps the rest of the text: read it again from there.
      if (const auto again = clean_up.Rewind()) {
        decoder.SeekUnit(*again);
        continue;
      }
      break;
    }
    clean_up.Feed(units, first_index);
    if (games.Satisfied()) return;
  }
  clean_up.Finish();
  reader.Finish();
}

}  // namespace pgn2dots::reader
