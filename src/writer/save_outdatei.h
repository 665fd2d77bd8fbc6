#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "game/game_record.h"
#include "reader/load_indatei.h"
#include "support/kv_konsole.h"

namespace pgn2dots::writer {

/// Appends the three lines of a game, each followed by CR LF: players, event, moves.
/// "Spieler A (2100) - Spieler B (1950) [C44]", "Vereinsturnier, Musterstadt (3), 2019",
/// "{$, e/ e? ; sf: sc+_} 1-0".
void FormatGame(const game::TDatenRec& game, std::u16string& out);

/// Writes games into the output file as they arrive, an empty line between two games, encoded in
/// the given code page (with the UTF-8 byte-order mark first when that is UTF-8).
class OutdateiWriter final : public game::GameSink {
 public:
  OutdateiWriter(base::ByteSink& file, std::uint32_t code_page);
  void Add(const game::TDatenRec& game) override;
  /// Writes what is still buffered.
  void Flush();

 private:
  /// Encodes text into the buffer, writing whenever it is full.
  void Encode(std::u16string_view text);

  base::ByteSink& file_;
  const std::uint32_t code_page_;
  bool first_game_ = true;
  std::u16string text_;
  std::string bytes_;
};

/// Converts every game of a source and writes the output text to `out` in the given code page.
void ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi, base::ByteSink& out,
                  std::uint32_t code_page);

/// Writes every game of the input into the output file, which takes the new content in one step
/// once all of it is written; on any failure an existing output stays as it was. Prints
/// "Speichere ..." and "OK.", or "Fehler!" and why, after a beep.
bool SaveOutdatei(support::KvKonsole& konsole, reader::InListe& in_liste,
                  std::u16string_view outdatei);

}  // namespace pgn2dots::writer
