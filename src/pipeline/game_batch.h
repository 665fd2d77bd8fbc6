#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "braille/convert_game.h"
#include "game/game_record.h"
#include "pipeline/ordered_pipeline.h"
#include "reader/game_list.h"
#include "reader/tag_reader.h"
#include "writer/game_encoder.h"
#include "writer/output_form.h"

namespace pgn2dots::pipeline {

/// A unit of work of the output pass: whole games of the text, in input order, and the output
/// bytes of those that are stored.
struct GameBatch {
  reader::GameList games;
  /// Units of text the games hold: their movetext and their header texts.
  std::size_t units = 0;
  game::MoveList moves;
  std::optional<writer::GameEncoder> encoder;
  /// Of the games: how many were stored, and how many were left out (no move, no position).
  std::uint64_t stored = 0;
  std::uint64_t skipped = 0;

  /// Reads the games' tags, converts the games, and encodes those that are stored.
  void Convert(writer::OutputForm form, std::uint32_t code_page) {
    if (!encoder) encoder.emplace(form, code_page);
    for (game::GameText& game : games.Games()) {
      reader::ReadTagLines(game.tag_lines, game.header);
      if (braille::ConvertGame(game, moves, *encoder)) {
        ++stored;
      } else {
        ++skipped;
      }
    }
  }
  /// What the batch weighs while it is under way: the units of text its games hold.
  std::size_t Weight() const { return units; }
  /// Empties the batch for the next games, keeping the memory, unless the batch held a giant game:
  /// then it gives all back, for kept in each batch that ever held one, giant games' memory would
  /// add up whatever the budget of the text under way.
  void Clear() {
    if (units > kKeptUnits) {
      games = reader::GameList();
      moves = game::MoveList();
      encoder.reset();
    } else {
      games.Clear();
      if (encoder) encoder->Clear();
    }
    units = 0;
    stored = 0;
    skipped = 0;
  }

  /// Units of text above which a batch gives its memory back when it is emptied: four times a
  /// batch of many games.
  static constexpr std::size_t kKeptUnits = std::size_t{1} << 17;
};

/// Collects the games the reading hands on into batches, and hands each batch on once its games
/// hold `batch_units` units of text, headers included (so that a file of long header values and
/// short games keeps its batches small too); the game being read is always in the current batch.
class GameBatcher final : public reader::MovetextSink {
 public:
  GameBatcher(UnitFeed<GameBatch>& feed, std::size_t batch_units)
      : feed_(feed), batch_units_(batch_units), batch_(&feed.Current()) {}

  void TagText(std::u16string_view chars) override {
    if (batch_ == nullptr) return;
    batch_->games.TagText(chars);
    batch_->units += chars.size();
  }
  void EndTagLine() override {
    if (batch_ != nullptr) batch_->games.EndTagLine();
  }
  void Text(std::u16string_view chars) override {
    if (batch_ == nullptr) return;
    batch_->games.Text(chars);
    batch_->units += chars.size();
  }
  void EndLine() override {
    if (batch_ != nullptr) batch_->games.EndLine();
  }
  void EndGame() override {
    if (batch_ == nullptr) return;
    batch_->games.EndGame();
    if (batch_->units >= batch_units_) HandOn();
  }
  /// The run is stopping (another stage failed): the reading ends early, within the block it
  /// reads, also in the middle of a giant game.
  bool Satisfied() const override { return batch_ == nullptr || feed_.Stopping(); }

  /// After the reading: hands on the last batch, when it holds games.
  void Finish() {
    if (batch_ != nullptr && !batch_->games.Games().empty()) HandOn();
  }

 private:
  void HandOn() { batch_ = feed_.HandOn() ? &feed_.Current() : nullptr; }

  UnitFeed<GameBatch>& feed_;
  const std::size_t batch_units_;
  GameBatch* batch_;  // the batch being filled; none once the run is stopping
};

}  // namespace pgn2dots::pipeline
