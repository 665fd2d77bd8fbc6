#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/game_record.h"
#include "reader/game_reader.h"

namespace pgn2dots::reader {

/// Keeps the games a reading hands on, in order, until they are converted: each game's tag lines
/// and its movetext, the lines joined by single spaces. A long tag line of a tag that no record
/// keeps is held only as far as it names its tag. Emptied, it keeps the memory of short texts for
/// the next games.
class GameList final : public MovetextSink {
 public:
  void TagText(std::u16string_view chars) override;
  void EndTagLine() override;
  void Text(std::u16string_view chars) override { Reading().movetext.append(chars); }
  void EndLine() override { Reading().movetext.push_back(u' '); }
  void EndGame() override {
    Reading();
    ++complete_;
    StartTagLine(0);
  }

  /// The complete games, in reading order.
  std::span<game::GameText> Games() { return {games_.data(), complete_}; }
  /// Drops every game, the one being read too, keeping the memory.
  void Clear();

 private:
  /// A tag line longer than this (4 Ki units) is held whole only when its value is kept.
  static constexpr std::size_t kLongTagLineUnits = 1 << 12;

  /// The next tag line starts at `start` in the tag lines of the game being read.
  void StartTagLine(std::size_t start) {
    tag_line_start_ = start;
    tag_line_kept_.reset();
    tag_line_look_at_ = kLongTagLineUnits;
  }
  game::GameText& Reading() {
    if (complete_ == games_.size()) games_.emplace_back();
    return games_[complete_];
  }

  std::vector<game::GameText> games_;  // the complete ones, then the one being read
  std::size_t complete_ = 0;
  // The tag line being read: where it starts in the game's tag lines, and, once it is long,
  // whether its value is kept at all.
  std::size_t tag_line_start_ = 0;
  std::optional<bool> tag_line_kept_;
  std::size_t tag_line_look_at_ = kLongTagLineUnits;  // the length of the next look
};

}  // namespace pgn2dots::reader
