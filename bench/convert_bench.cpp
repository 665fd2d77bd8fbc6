// Micro-benchmarks of the conversion's hot functions on generated corpora held in memory.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../tests/memory_streams.h"
#include "../tests/read_games.h"
#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "base/code_page.h"
#include "braille/convert_game.h"
#include "braille/convert_movetext.h"
#include "corpus_generator.h"
#include "game/game_record.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/game_reader.h"
#include "reader/game_stream.h"
#include "reader/text_decoder.h"
#include "writer/format_game.h"

namespace pgn2dots::bench {
namespace {

// Each corpus is at least this size; the generator writes whole games until it passes the limit,
// so it ends a little beyond it.
constexpr std::uint64_t kCorpusBytes = 4 * kMegabyte;

/// Each corpus is generated once per process, on first use.
const std::string& Corpus(CorpusKind kind) {
  // The first call of any kind builds all five corpora at once, so the first benchmark to run pays
  // for every generation, outside its timed loop.
  static const std::string database = GenerateCorpus(CorpusKind::kDatabase, kCorpusBytes);
  static const std::string online = GenerateCorpus(CorpusKind::kOnline, kCorpusBytes);
  static const std::string archive = GenerateCorpus(CorpusKind::kArchive, kCorpusBytes);
  static const std::string collection = GenerateCorpus(CorpusKind::kCollection, kCorpusBytes);
  static const std::string online_export = GenerateCorpus(CorpusKind::kExport, kCorpusBytes);
  switch (kind) {
    case CorpusKind::kOnline:
      return online;
    case CorpusKind::kArchive:
      return archive;
    case CorpusKind::kCollection:
      return collection;
    case CorpusKind::kExport:
      return online_export;
    // Any other kind, such as the one-line or nesting corpora, gets the database text.
    default:
      return database;
  }
}

const reader::AnsiDecoding& Windows1252() {
  // The immediately invoked lambda sets the table once; later calls return the same decoding.
  static const reader::AnsiDecoding ansi = [] {
    reader::AnsiDecoding windows_1252;
    windows_1252.table = base::Windows1252Table();
    return windows_1252;
  }();
  return ansi;
}

/// Counts the games and keeps none.
class CountingSink final : public game::GameSink {
 public:
  // Receives each game the reader completes; the record is not kept, so memory stays flat however
  // large the corpus.
  void Add(const game::GameRecord& /*game*/) override { ++games_; }
  std::uint64_t games() const { return games_; }

 private:
  std::uint64_t games_ = 0;
};

/// Decoding, clean-up, segmentation and move conversion of a whole corpus, on one thread.
void BM_ReadGames(benchmark::State& state, CorpusKind kind) {
  // Fetched before the loop, so corpus generation never counts toward the measured time.
  const std::string& corpus = Corpus(kind);
  fakes::MemorySource source(corpus);
  std::uint64_t games = 0;
  for (auto _ : state) {
    // A fresh sink per pass makes `games` the count of one pass rather than a running total.
    CountingSink sink;
    testing::ConvertingReader converting(sink);
    reader::ReadGames(source, Windows1252(), converting);
    games = sink.games();
    benchmark::DoNotOptimize(games);
  }
  // Throughput is corpus bytes per pass times passes: 10 passes over a 4 MB corpus report 40 MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
  // The counter holds the game count of the last pass; every pass reads the same text.
  state.counters["games"] = static_cast<double>(games);
}
BENCHMARK_CAPTURE(BM_ReadGames, database, CorpusKind::kDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGames, online, CorpusKind::kOnline)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGames, archive, CorpusKind::kArchive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGames, collection, CorpusKind::kCollection)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGames, export, CorpusKind::kExport)->Unit(benchmark::kMillisecond);

/// The whole output pass into memory: reading, conversion, formatting and encoding in
/// Windows-1252, with the thread count of the argument (1: everything on the calling thread).
/// Wall time, as the threads share the work.
void BM_ConvertGames(benchmark::State& state) {
  const std::string& corpus = Corpus(CorpusKind::kDatabase);
  fakes::MemorySource source(corpus);
  // The argument registered below: 1, 2 or 4.
  const auto threads = static_cast<std::size_t>(state.range(0));
  std::size_t output = 0;
  for (auto _ : state) {
    fakes::StringSink out;
    pipeline::ConvertGames(source, Windows1252(), out, platform::kCodePage1252, threads);
    output = out.text.size();
    // Passing the buffer's data keeps the compiler from dropping the whole conversion as unused.
    benchmark::DoNotOptimize(out.text.data());
  }
  // Checked after the loop, on the last pass's output size, so an empty result marks the run as
  // failed instead of reporting a rate.
  if (output == 0) state.SkipWithError("the corpus gave no output");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}
// Real time is measured because worker threads do part of the work, which the calling thread's CPU
// time would miss.
BENCHMARK(BM_ConvertGames)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/// Bytes to UTF-16 text alone, by the Windows-1252 table.
void BM_TextDecoder(benchmark::State& state) {
  const std::string& corpus = Corpus(CorpusKind::kDatabase);
  fakes::MemorySource source(corpus);
  std::uint64_t units = 0;
  for (auto _ : state) {
    // The decoder consumes the source, so each pass must start it again from the first byte.
    source.Rewind();
    reader::TextDecoder decoder(source, Windows1252());
    units = 0;
    std::uint64_t first_index = 0;
    // Blocks come until an empty one marks the end; only their lengths are summed.
    for (std::u16string_view block = decoder.Next(first_index); !block.empty();
         block = decoder.Next(first_index)) {
      units += block.size();
    }
    benchmark::DoNotOptimize(units);
  }
  // One unit per byte, except that CR LF becomes a single line break.
  std::size_t crlf = 0;
  // Counts non-overlapping pairs, resuming two bytes past each match: "a\r\nb\r\n" has 6 bytes, 2
  // pairs, so 4 units are expected.
  for (std::size_t at = corpus.find("\r\n"); at != std::string::npos;
       at = corpus.find("\r\n", at + 2)) {
    ++crlf;
  }
  // This runs outside the timed loop, on the last pass's total.
  if (units != corpus.size() - crlf) state.SkipWithError("the decoder lost text");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_TextDecoder)->Unit(benchmark::kMillisecond);

/// One SAN word into its Braille half-move, over a list of generated words.
void BM_ConvertHalfMove(benchmark::State& state) {
  std::vector<std::u16string> words;
  std::size_t bytes = 0;
  // Asks for 65536 words; the list is shorter if the generated games hold fewer moves. Each byte
  // widens to one UTF-16 unit, which suits ASCII SAN.
  for (const std::string& word : GenerateSanWords(1 << 16)) {
    words.emplace_back(word.begin(), word.end());
    bytes += word.size();
  }
  // Reused across words and cleared after each, so the list never grows beyond one half-move.
  game::MoveList moves;
  for (auto _ : state) {
    for (const std::u16string& word : words) {
      // Each word gets its own builder; End closes the half-move before the length is read.
      braille::MoveListBuilder builder(moves);
      builder.Text(word);
      builder.End();
      benchmark::DoNotOptimize(moves.Length());
      moves.clear();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_ConvertHalfMove)->Unit(benchmark::kMicrosecond);

/// The three output lines of a game; bytes counted are the characters written.
void BM_FormatGame(benchmark::State& state) {
  // The games are read and converted once, before the timed loop; only formatting is measured.
  fakes::MemorySource source(Corpus(CorpusKind::kDatabase));
  testing::StoredGames list;
  testing::ConvertingReader converting(list);
  reader::ReadGames(source, Windows1252(), converting);
  // Without a game there is nothing to format, so the run stops instead of reporting an empty
  // rate.
  if (list.games.empty()) {
    state.SkipWithError("the corpus gave no game");
    return;
  }
  std::u16string out;
  std::size_t chars = 0;
  for (auto _ : state) {
    chars = 0;
    for (const game::GameRecord& game : list.games) {
      out.clear();
      // The callback given discards what it receives, so the time measured covers the formatting
      // into `out`.
      writer::FormatGame(game, out, std::u16string::npos, [](std::u16string_view) {});
      chars += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  // `chars` is the total of the last pass, multiplied by the number of passes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chars));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.games.size()));
}
BENCHMARK(BM_FormatGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pgn2dots::bench
