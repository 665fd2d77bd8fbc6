#pragma once

#include <cstdint>
#include <string_view>

#include "game/game_record.h"
#include "reader/clean_up.h"
#include "reader/tag_reader.h"

namespace pgn2dots::reader {

/// Receives the games the game reader finds, as text: for each game that has at least one tag
/// line (movetext before the first one makes no game), its block of movetext in pieces and then
/// the game, also when it has no movetext. Whether the game is stored is decided by the move
/// conversion behind.
class MovetextSink {
 public:
  virtual ~MovetextSink() = default;
  /// More characters of a line of movetext (never empty).
  virtual void Text(std::u16string_view chars) = 0;
  /// The line of movetext is complete; the lines of a block are joined by single spaces.
  virtual void EndLine() = 0;
  /// The block of movetext is complete; `header` holds the game's header fields and may be
  /// taken (swapped out): the reader empties it for the next game.
  virtual void EndGame(game::GameRecord& header) = 0;
  /// True when no further games are needed (the reading may stop early).
  virtual bool Satisfied() const { return false; }
};

/// Splits cleaned lines into games: a run of tag lines, then anything else up to the next tag
/// line. A header is one run of tag lines: a line that is no tag line (movetext, or a line that
/// is empty once cleaned) ends it, so no tag of one entry is carried into the next. Tag lines
/// set the header fields of the current game (TagReader); the movetext lines of a game go to the
/// sink, and the game with them.
class GameReader final : public LineSink {
 public:
  explicit GameReader(MovetextSink& games) : games_(games), tags_(current_) {}

  void Text(std::u16string_view chars) override;
  void EndLine() override;
  void EmptyLine() override;
  /// After the last line: completes the last game, with or without movetext.
  void Finish();

 private:
  enum class Mode : std::uint8_t { kHeader, kMovetext };
  enum class LineKind : std::uint8_t { kNone, kTag, kMovetext };

  void StartLine(char16_t first);
  void EndMovetext();

  MovetextSink& games_;
  // The header fields of the current game, and the reading of a tag line.
  game::GameRecord current_;
  TagReader tags_;
  Mode mode_ = Mode::kHeader;
  LineKind line_ = LineKind::kNone;
  bool has_tag_line_ = false;  // the current game has a tag line: its movetext goes on
};

}  // namespace pgn2dots::reader
