#include "pipeline/conversion_pipeline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "braille/convert_game.h"
#include "game/game_record.h"
#include "pipeline/ordered_pipeline.h"
#include "reader/game_stream.h"
#include "writer/game_encoder.h"
#include "writer/outdatei_writer.h"

namespace pgn2dots::pipeline {

namespace {

/// A batch is handed on once it holds this many games or this many units of movetext; a single
/// giant game is a batch of its own.
constexpr std::size_t kBatchGames = 256;
constexpr std::size_t kBatchUnits = 1 << 16;
/// Batches under way per converting thread, and at most: memory stays bounded by them.
constexpr std::size_t kBatchesPerWorker = 4;
constexpr std::size_t kMaxBatches = 64;
/// A text of a game larger than this is not kept for the next one: a batch is filled again and
/// again, and long games in many of its slots would add up.
constexpr std::size_t kKeptTextUnits = 1 << 12;
/// More threads than this gain nothing: the reader is the slowest stage by far.
constexpr std::size_t kMaxThreads = 64;

/// A unit of work: games as the reader hands them on and, once converted, their output bytes.
class GameBatch {
 public:
  /// The slot the reader fills next.
  game::GameText& Next() {
    if (count_ == games_.size()) games_.emplace_back();
    return games_[count_];
  }
  /// The slot filled last is complete; true when the batch is full.
  bool Complete() {
    units_ += games_[count_++].Movetext.size();
    return count_ >= kBatchGames || units_ >= kBatchUnits;
  }
  bool Empty() const { return count_ == 0; }

  /// Converts the moves of each game; the games that are stored are formatted and encoded.
  void Convert(writer::OutputForm form, std::uint32_t code_page) {
    if (!encoder_) encoder_.emplace(form, code_page);
    for (std::size_t i = 0; i < count_; ++i) {
      braille::ConvertGame(games_[i], zug_, *encoder_);
    }
  }
  /// Hands the output bytes to the writer.
  void WriteTo(writer::OutdateiWriter& writer) const {
    if (encoder_) writer.Write(encoder_->Bytes(), encoder_->HasGames());
  }
  /// Empties the batch for the next games, keeping the memory of the short texts.
  void Clear() {
    for (std::size_t i = 0; i < count_; ++i) {
      game::GameText& text = games_[i];
      game::TDatenRec& header = text.Header;
      for (std::u16string* field :
           {&header.Event, &header.Site, &header.Date, &header.Round, &header.NameWhite,
            &header.NameBlack, &header.Result, &header.ECO, &header.WhiteElo, &header.BlackElo,
            &text.Movetext}) {
        if (field->capacity() > kKeptTextUnits) {
          std::u16string().swap(*field);
        } else {
          field->clear();
        }
      }
    }
    count_ = 0;
    units_ = 0;
    if (encoder_) encoder_->Clear();
  }

 private:
  std::vector<game::GameText> games_;
  std::size_t count_ = 0;
  std::size_t units_ = 0;
  game::TZug zug_;
  std::optional<writer::GameEncoder> encoder_;
};

/// The reader's end of the pipeline: puts each game the reader hands on into the current batch,
/// and hands the batch on when it is full.
class BatchFiller final : public reader::MovetextSink {
 public:
  explicit BatchFiller(UnitFeed<GameBatch>& feed) : feed_(feed) {}

  void Text(std::u16string_view chars) override {
    if (!stopped_) feed_.Current().Next().Movetext.append(chars);
  }
  void EndLine() override {
    if (!stopped_) feed_.Current().Next().Movetext.push_back(u' ');
  }
  void EndGame(game::TDatenRec& header) override {
    if (stopped_) return;
    GameBatch& batch = feed_.Current();
    std::swap(batch.Next().Header, header);
    if (batch.Complete()) stopped_ = !feed_.HandOn();
  }
  bool Satisfied() const override { return stopped_; }

  /// Hands on the last batch, when it holds games.
  void Finish() {
    if (!stopped_ && !feed_.Current().Empty()) stopped_ = !feed_.HandOn();
  }

 private:
  UnitFeed<GameBatch>& feed_;
  bool stopped_ = false;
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
                  std::uint32_t code_page, std::size_t threads, writer::OutputForm form) {
  // The reader is the slowest stage: with as many converting threads as there are threads, the
  // system gives it a core of its own whenever they have less to do than it.
  const std::size_t workers = threads > 1 ? threads : 0;
  writer::OutdateiWriter writer(out, form, code_page);
  RunOrdered<GameBatch>(
      workers, std::min(kMaxBatches, kBatchesPerWorker * workers + 2),
      [&](UnitFeed<GameBatch>& feed) {
        BatchFiller filler(feed);
        reader::ReadGames(source, ansi, filler);
        filler.Finish();
      },
      [form, code_page](GameBatch& batch) { batch.Convert(form, code_page); },
      [&writer](GameBatch& batch) { batch.WriteTo(writer); });
  writer.Flush();
}

}  // namespace pgn2dots::pipeline
