#pragma once

#include <string>
#include <string_view>

#include "braille/read_zuege.h"
#include "game/game_record.h"
#include "reader/clean_up.h"
#include "reader/load_indatei.h"
#include "reader/tag_reader.h"
#include "support/kv_konsole.h"

namespace pgn2dots::reader {

/// Splits cleaned lines into games: a run of tag lines, then a run of movetext lines. Tag lines
/// set the header fields of the current game; the movetext's words become its move pairs; at the
/// end of each block of movetext the game goes to the sink when it is complete.
class GameReader final : public LineSink {
 public:
  explicit GameReader(game::GameSink& daten);

  void Text(std::u16string_view chars) override;
  void EndLine() override;
  /// After the last line: the last game is stored when complete.
  void Finish();

  /// Interprets one tag line into the current record (one of ten tags; others change nothing).
  void ReadTag(std::u16string_view line);

 private:
  enum class Mode : std::uint8_t { kHeader, kMovetext };
  enum class LineKind : std::uint8_t { kNone, kTag, kMovetext };

  void StartLine(char16_t first);
  void EndMovetext();

  game::GameSink& daten_;
  game::TDatenRec current_;
  game::TZug current_zug_;
  TagReader tags_;
  braille::MoveListBuilder moves_;
  Mode mode_ = Mode::kHeader;
  LineKind line_ = LineKind::kNone;
  bool moves_wanted_ = false;  // the current game can be stored: its words are converted
};

/// Reads the games of the loaded input far enough to know whether it holds a complete game;
/// prints "Daten bearbeiten..." and then "OK." or "Keine Daten!". False only when the input
/// could not be read again or changed since it was loaded, reported as a load failure.
bool ReadDaten(support::KvKonsole& konsole, std::u16string_view indatei, InListe& in_liste,
               bool& has_games);

}  // namespace pgn2dots::reader
