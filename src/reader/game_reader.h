#pragma once

#include <cstdint>
#include <string_view>

#include "reader/clean_up.h"

namespace pgn2dots::reader {

/// Receives the games the game reader finds, as text: for each game that has at least one tag
/// line (movetext before the first one makes no game), its tag lines, its block of movetext in
/// pieces and then the end of the game, also when it has no movetext. The tags are read, and
/// whether the game is stored decided, behind it (on the converting threads of the output pass).
class MovetextSink {
 public:
  virtual ~MovetextSink() = default;
  /// More characters of a tag line (never empty).
  virtual void TagText(std::u16string_view chars) = 0;
  /// The tag line is complete.
  virtual void EndTagLine() = 0;
  /// More characters of a line of movetext (never empty).
  virtual void Text(std::u16string_view chars) = 0;
  /// The line of movetext is complete; the lines of a block are joined by single spaces.
  virtual void EndLine() = 0;
  /// The game is complete: its tag lines and its block of movetext.
  virtual void EndGame() = 0;
  /// True when no further games are needed (the reading may stop early).
  virtual bool Satisfied() const { return false; }
};

/// Splits cleaned lines into games: a run of tag lines, then anything else up to the next tag
/// line. A header is one run of tag lines: a line that is no tag line (movetext, or a line that
/// is empty once cleaned) ends it, so no tag of one entry is carried into the next. The tag lines
/// and the movetext lines of a game go to the sink as they are, and the end of the game behind
/// them.
class GameReader final : public LineSink {
 public:
  explicit GameReader(MovetextSink& games) : games_(games) {}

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
  Mode mode_ = Mode::kHeader;
  LineKind line_ = LineKind::kNone;
  bool has_tag_line_ = false;  // the current game has a tag line: its movetext goes on
};

}  // namespace pgn2dots::reader
