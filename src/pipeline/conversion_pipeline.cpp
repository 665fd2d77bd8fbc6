#include "pipeline/conversion_pipeline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "braille/convert_game.h"
#include "game/game_record.h"
#include "pipeline/ordered_pipeline.h"
#include "reader/game_list.h"
#include "reader/game_stream.h"
#include "writer/game_encoder.h"
#include "writer/output_assembler.h"

namespace pgn2dots::pipeline {

namespace {

/// Batches under way per converting thread, and at most: memory stays bounded by them.
constexpr std::size_t kBatchesPerWorker = 4;
constexpr std::size_t kMaxBatches = 48;
/// More threads than this gain nothing.
constexpr std::size_t kMaxThreads = 64;

/// A unit of work: whole games of the text, in input order, and the output bytes of those that
/// are stored.
struct GameBatch {
  reader::GameList games;
  std::size_t units = 0;  // of the games' movetext
  game::MoveList moves;
  std::optional<writer::GameEncoder> encoder;

  /// Converts the games, and encodes those that are stored.
  void Convert(writer::OutputForm form, std::uint32_t code_page) {
    if (!encoder) encoder.emplace(form, code_page);
    for (game::GameText& game : games.Games()) braille::ConvertGame(game, moves, *encoder);
  }
  /// Empties the batch for the next games, keeping the memory.
  void Clear() {
    games.Clear();
    units = 0;
    if (encoder) encoder->Clear();
  }
};

/// Collects the games the reading hands on into batches, and hands each batch on once its games
/// hold `batch_units` units of movetext; the game being read is always in the current batch.
class GameBatcher final : public reader::MovetextSink {
 public:
  GameBatcher(UnitFeed<GameBatch>& feed, std::size_t batch_units)
      : feed_(feed), batch_units_(batch_units), batch_(&feed.Current()) {}

  void Text(std::u16string_view chars) override {
    if (batch_ == nullptr) return;
    batch_->games.Text(chars);
    batch_->units += chars.size();
  }
  void EndLine() override {
    if (batch_ != nullptr) batch_->games.EndLine();
  }
  void EndGame(game::GameRecord& header) override {
    if (batch_ == nullptr) return;
    batch_->games.EndGame(header);
    if (batch_->units >= batch_units_) HandOn();
  }
  /// The run is stopping (another stage failed): the reading ends early.
  bool Satisfied() const override { return batch_ == nullptr; }

  /// After the reading: hands on the last batch.
  void Finish() {
    if (batch_ != nullptr) HandOn();
  }

 private:
  void HandOn() { batch_ = feed_.HandOn() ? &feed_.Current() : nullptr; }

  UnitFeed<GameBatch>& feed_;
  const std::size_t batch_units_;
  GameBatch* batch_;  // the batch being filled; none once the run is stopping
};

}  // namespace

std::size_t ThreadCount() {
  if (const char* const setting = std::getenv("PGN2DOTS_THREADS")) {
    const std::string_view text(setting);
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error == std::errc() && end == text.data() + text.size() && count >= 1) {
      return std::min(count, kMaxThreads);
    }
  }
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
}

void ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi, base::ByteSink& out,
                  std::uint32_t code_page, std::size_t threads,
                  const writer::OutputSettings& output, std::size_t batch_units) {
  const writer::OutputForm form = output.form;
  // With one thread everything runs on the calling thread, batch after batch.
  const std::size_t workers = threads > 1 ? threads : 0;
  writer::OutputAssembler writer(out, output, code_page);
  RunOrdered<GameBatch>(
      workers, std::min(kMaxBatches, kBatchesPerWorker * workers + 2),
      [&](UnitFeed<GameBatch>& feed) {
        GameBatcher batcher(feed, batch_units);
        reader::ReadGames(source, ansi, batcher);
        batcher.Finish();
      },
      [form, code_page](GameBatch& batch) { batch.Convert(form, code_page); },
      [&writer](GameBatch& batch) {
        writer.Write(batch.encoder->Bytes(), batch.encoder->HasGames());
      });
  writer.Flush();
}

}  // namespace pgn2dots::pipeline
