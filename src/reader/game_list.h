#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "game/game_record.h"
#include "reader/game_reader.h"

namespace pgn2dots::reader {

/// Keeps the games a reading hands on, in order, until they are converted: each game's tag lines
/// and its movetext, the lines joined by single spaces. Emptied, it keeps the memory of short texts
/// for the next games.
class GameList final : public MovetextSink {
 public:
  void TagText(std::u16string_view chars) override { Reading().tag_lines.append(chars); }
  void EndTagLine() override { Reading().tag_lines.push_back(u'\n'); }
  void Text(std::u16string_view chars) override { Reading().movetext.append(chars); }
  void EndLine() override { Reading().movetext.push_back(u' '); }
  void EndGame() override {
    Reading();
    ++complete_;
  }

  /// The complete games, in reading order.
  std::span<game::GameText> Games() { return {games_.data(), complete_}; }
  /// Drops every game, the one being read too, keeping the memory.
  void Clear();

 private:
  game::GameText& Reading() {
    if (complete_ == games_.size()) games_.emplace_back();
    return games_[complete_];
  }

  std::vector<game::GameText> games_;  // the complete ones, then the one being read
  std::size_t complete_ = 0;
};

}  // namespace pgn2dots::reader
