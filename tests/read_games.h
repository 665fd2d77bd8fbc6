#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "braille/convert_game.h"
#include "game/game_record.h"
#include "reader/game_stream.h"
#include "reader/tag_reader.h"

namespace pgn2dots::testing {

/// Stored games, in input order.
using GameRecords = std::vector<game::GameRecord>;

/// A sink that keeps every game.
class StoredGames final : public game::GameSink {
 public:
  void Add(const game::GameRecord& game) override { games.push_back(game); }
  GameRecords games;
};

/// Converts the moves of each game the reader hands on as soon as it is complete, on the
/// reader's thread, as a converting thread of the output pass does, and hands the stored games
/// to `stored`.
class ConvertingReader final : public reader::MovetextSink {
 public:
  explicit ConvertingReader(game::GameSink& stored) : stored_(stored) {}

  void TagText(std::u16string_view chars) override { text_.tag_lines.append(chars); }
  void EndTagLine() override { text_.tag_lines.push_back(u'\n'); }
  void Text(std::u16string_view chars) override { text_.movetext.append(chars); }
  void EndLine() override { text_.movetext.push_back(u' '); }
  void EndGame() override {
    reader::ReadTagLines(text_.tag_lines, text_.header);
    braille::ConvertGame(text_, moves_, stored_);
    text_.tag_lines.clear();
    text_.movetext.clear();
  }

 private:
  game::GameSink& stored_;
  game::GameText text_;
  game::MoveList moves_;
};

/// Every game of a source that the output pass stores, with its moves converted.
inline GameRecords ReadAllGames(base::ByteSource& source, const reader::AnsiDecoding& ansi) {
  StoredGames stored;
  ConvertingReader converting(stored);
  reader::ReadGames(source, ansi, converting);
  return stored.games;
}

}  // namespace pgn2dots::testing
