#include "pipeline/conversion_pipeline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "pipeline/game_batch.h"
#include "pipeline/ordered_pipeline.h"
#include "reader/game_stream.h"
#include "writer/output_assembler.h"

namespace pgn2dots::pipeline {

namespace {

/// Batches under way per converting thread, and at most.
constexpr std::size_t kBatchesPerWorker = 4;
constexpr std::size_t kMaxBatches = 48;
/// Units of text under way in all batches at most, whatever the thread count: memory stays
/// bounded by this (about 8 bytes of memory per unit) plus the game being read. Batches of many
/// games stay below it (48 of 32 Ki units); giant games go one at a time.
constexpr std::size_t kUnitsInFlight = std::size_t{2} << 20;
/// More threads than this gain nothing.
constexpr std::size_t kMaxThreads = 64;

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

GameCounts ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi,
                        base::ByteSink& out, std::uint32_t code_page, std::size_t threads,
                        const writer::OutputSettings& output, std::size_t batch_units) {
  const writer::OutputForm form = output.form;
  // With one thread everything runs on the calling thread, batch after batch.
  const std::size_t workers = threads > 1 ? threads : 0;
  writer::OutputAssembler writer(out, output, code_page);
  GameCounts counts;  // summed by the writing thread, in input order
  RunOrdered<GameBatch>(
      workers, {std::min(kMaxBatches, kBatchesPerWorker * workers + 2), kUnitsInFlight},
      [&](UnitFeed<GameBatch>& feed) {
        GameBatcher batcher(feed, batch_units);
        reader::ReadGames(source, ansi, batcher);
        batcher.Finish();
      },
      [form, code_page](GameBatch& batch) { batch.Convert(form, code_page); },
      [&writer, &counts](GameBatch& batch) {
        writer.Write(batch.encoder->Bytes(), batch.encoder->HasGames());
        counts.converted += batch.stored;
        counts.skipped += batch.skipped;
      });
  writer.Flush();
  return counts;
}

}  // namespace pgn2dots::pipeline
