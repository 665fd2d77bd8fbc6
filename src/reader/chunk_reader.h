#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/game_record.h"
#include "reader/clean_up.h"
#include "reader/game_list.h"
#include "reader/game_reader.h"

namespace pgn2dots::reader {

/// Reads decoded text into games (clean-up, segmentation, tags) and keeps them until they are
/// converted. One reader fed the whole text in order reads it as ReadGames does. A new reader
/// reads as from the start of a text; so a piece that begins with a tag line can be read by a new
/// reader ahead of time, and that reading holds when the reading of the text before the piece
/// ends where a tag line begins a game from nothing (TagLineStartsFreshGame).
class ChunkReader {
 public:
  ChunkReader() = default;
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  /// Starts again as a new reader, keeping the memory.
  void Reset() {
    games_.Clear();
    reader_.Reset();
    clean_up_.Reset();
  }
  /// Reads more text; `first_index` is the index of its first unit in the whole text.
  void Feed(std::u16string_view units, std::uint64_t first_index) {
    clean_up_.Feed(units, first_index);
  }
  /// The games completed so far (since the last DropGames).
  std::span<game::GameText> Games() { return games_.Games(); }
  /// Drops the completed games; the game being read stays.
  void DropGames() { games_.DropGames(); }

  /// True when a line that begins with "[" would go on from here exactly as from the start of a
  /// text, once the game being read is ended (EndGameBeforeTagLine).
  bool TagLineStartsFreshGame() const {
    return clean_up_.AtFreshLineStart() && reader_.TagLineStartsFreshGame();
  }
  /// Ends the game being read, as the tag line behind it would; once TagLineStartsFreshGame(),
  /// and as often as it is called before the tag line comes.
  void EndGameBeforeTagLine() { reader_.EndGameBeforeTagLine(); }

  /// At the end of the text: the index to feed the text again from, when a "{" or "(" was left
  /// open (CleanUp::Rewind); empty when the text is done.
  std::optional<std::uint64_t> Rewind() { return clean_up_.Rewind(); }
  /// After the last unit: completes the last line and the last game.
  void Finish() {
    clean_up_.Finish();
    reader_.Finish();
  }

 private:
  GameList games_;
  GameReader reader_{games_};
  CleanUp clean_up_{reader_};
};

}  // namespace pgn2dots::reader
