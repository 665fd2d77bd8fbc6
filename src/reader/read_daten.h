#pragma once

#include <string>
#include <string_view>

#include "braille/read_zuege.h"
#include "reader/clean_up.h"
#include "reader/game_record.h"
#include "reader/load_indatei.h"
#include "support/kv_konsole.h"

namespace pgn2dots::reader {

/// The value of a tag line: the PGN string after the first quotation mark up to the next
/// unescaped one (\" is a quotation mark, \\ a backslash), "_" turned into "-", and empty when it
/// begins with "?" or the line has no quotation mark.
std::u16string GetTagValue(std::u16string_view line);

/// GetTagValue into `value`, reusing its memory.
void GetTagValueInto(std::u16string_view line, std::u16string& value);

/// Splits cleaned lines into games: a run of tag lines, then a run of movetext lines. Tag lines
/// set the header fields of the current game; the movetext's words become its move pairs; at the
/// end of each block of movetext the game goes to the sink when it is complete.
class GameReader final : public LineSink {
 public:
  explicit GameReader(GameSink& daten);

  void Text(std::u16string_view chars) override;
  void EndLine() override;
  /// After the last line: the last game is stored when complete.
  void Finish();

  /// Interprets one tag line into the current record (one of ten tags; others change nothing).
  void ReadTag(std::u16string_view line);

 private:
  enum class Mode : std::uint8_t { kHeader, kMovetext };
  enum class LineKind : std::uint8_t { kNone, kTag, kMovetext };

  /// Where a tag line is: its name, between name and value, inside the value, just behind a
  /// backslash in the value, or past the value.
  enum class TagPart : std::uint8_t { kName, kBeforeValue, kValue, kEscape, kDone };

  void StartLine(char16_t first);
  void KeepTagText(std::u16string_view chars);
  void MovetextText(std::u16string_view chars);
  void EndWord();
  void EndMovetext();

  GameSink& daten_;
  TDatenRec current_;
  TZug current_zug_;
  braille::MoveListBuilder moves_;
  Mode mode_ = Mode::kHeader;
  LineKind line_ = LineKind::kNone;
  std::u16string tag_line_;  // the parts of the current tag line that ReadTag needs
  TagPart tag_part_ = TagPart::kName;
  std::u16string word_;  // a word split across pieces of a line
};

/// Reads the games of the loaded input far enough to know whether it holds a complete game;
/// prints "Daten bearbeiten..." and then "OK." or "Keine Daten!". Always true.
bool ReadDaten(support::KvKonsole& konsole, InListe& in_liste, bool& has_games);

}  // namespace pgn2dots::reader
