#include "pipeline/conversion_pipeline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "braille/convert_game.h"
#include "game/game_record.h"
#include "pipeline/ordered_pipeline.h"
#include "reader/chunk_reader.h"
#include "writer/game_encoder.h"
#include "writer/output_assembler.h"

namespace pgn2dots::pipeline {

namespace {

/// A chunk that has found no line beginning with "[" is cut anyway at this many times the units
/// it aims at: a giant game or a file of one line is read in chunks of bounded size too.
constexpr std::size_t kMaxChunkFactor = 4;
/// Chunks under way per converting thread, and at most: memory stays bounded by them.
constexpr std::size_t kChunksPerWorker = 4;
constexpr std::size_t kMaxChunks = 48;
/// More threads than this gain nothing.
constexpr std::size_t kMaxThreads = 64;

/// Converts the games a reading has completed, encodes those that are stored, and drops them from
/// the reading.
void ConvertCompleteGames(reader::ChunkReader& reading, game::MoveList& moves,
                          writer::GameEncoder& encoder) {
  for (game::GameText& game : reading.Games()) braille::ConvertGame(game, moves, encoder);
  reading.DropGames();
}

/// A unit of work: a piece of the decoded text and, when a converting thread read it ahead, that
/// reading and the output bytes of the games it completed.
struct TextChunk {
  std::u16string text;
  std::uint64_t first_index = 0;  // of the first unit in the whole text
  /// The chunk begins the text or a line that begins with "[": it can be read ahead.
  bool begins_with_tag_line = false;
  /// The next chunk begins with a line that begins with "[".
  bool ends_before_tag_line = false;
  /// The cutter's choice: a converting thread reads the chunk ahead (when it can be).
  bool read_ahead_wanted = true;
  bool read_ahead = false;
  std::unique_ptr<reader::ChunkReader> reading;  // the reading ahead, when read_ahead
  /// What the writing thread found where the chunk began a tag line: whether a reading ahead of
  /// it held (or would have held, had it been read ahead). Clear() keeps it: it goes back to the
  /// cutter with the emptied chunk, which learns from it whether reading ahead pays.
  std::optional<bool> cut_held;
  game::MoveList moves;
  std::optional<writer::GameEncoder> encoder;

  /// Reads the chunk as from the start of a text and converts the games it completes.
  void ReadAhead(writer::OutputForm form, std::uint32_t code_page) {
    if (!begins_with_tag_line || !read_ahead_wanted) return;
    if (reading) {
      reading->Reset();
    } else {
      reading = std::make_unique<reader::ChunkReader>();
    }
    reading->Feed(text, first_index);
    // Where the tag line behind the chunk will end the last game, it is ended here, so that it is
    // converted here too.
    if (ends_before_tag_line && reading->TagLineStartsFreshGame()) reading->EndGameBeforeTagLine();
    if (!encoder) encoder.emplace(form, code_page);
    ConvertCompleteGames(*reading, moves, *encoder);
    read_ahead = true;
  }
  /// Empties the chunk for the next text; a reading stays for its memory.
  void Clear() {
    text.clear();
    begins_with_tag_line = false;
    ends_before_tag_line = false;
    read_ahead = false;
    if (encoder) encoder->Clear();
  }
};

/// The reader's end of the pipeline: cuts the decoded text into chunks. A chunk ends before a
/// line that begins with "[" once it holds `chunk_units` units, or anywhere once it holds
/// kMaxChunkFactor times as many.
class ChunkCutter {
 public:
  ChunkCutter(UnitFeed<TextChunk>& feed, std::size_t chunk_units)
      : feed_(feed),
        chunk_units_(std::max<std::size_t>(chunk_units, 1)),
        max_units_(chunk_units_ * kMaxChunkFactor) {}

  /// Takes the next block of text, which begins at `first_index`; false once the run is stopping.
  bool Add(std::u16string_view units, std::uint64_t first_index) {
    while (!units.empty()) {
      TextChunk& chunk = feed_.Current();
      if (chunk.text.empty()) {
        chunk.first_index = first_index;
        chunk.begins_with_tag_line = next_begins_with_tag_line_;
        // Reading ahead pays while the cuts hold: after one that did not (a comment or variation
        // running over it, a "(" never closed), chunks are read in order only, until the writing
        // thread finds a cut that would hold again.
        if (chunk.cut_held) read_ahead_pays_ = *chunk.cut_held;
        chunk.cut_held.reset();
        chunk.read_ahead_wanted = read_ahead_pays_;
      }
      const std::size_t held = chunk.text.size();
      const std::size_t cut = FindCut(units, held);
      const std::size_t room = max_units_ - held;  // never 0: a full chunk is handed on at once
      const bool cut_here = cut < units.size() && cut <= room;
      const std::size_t take = cut_here ? cut : std::min(units.size(), room);
      if (take > 0) {
        chunk.text.append(units.substr(0, take));
        last_unit_ = units[take - 1];
        units.remove_prefix(take);
        first_index += take;
      }
      if (cut_here || chunk.text.size() == max_units_) {
        chunk.ends_before_tag_line = cut_here;
        next_begins_with_tag_line_ = cut_here;
        if (!feed_.HandOn()) return false;
      }
    }
    return true;
  }

  /// Hands on the last chunk; false once the run is stopping.
  bool Finish() { return feed_.Current().text.empty() || feed_.HandOn(); }

 private:
  /// Where in `units` the current chunk, which holds `held` units, may end: before a "[" that
  /// begins a line behind a line that does not (so between a game's moves and the next header,
  /// not inside a header), once the chunk holds chunk_units_; the size of `units` when there is
  /// none.
  std::size_t FindCut(std::u16string_view units, std::size_t held) const {
    const std::u16string& text = feed_.Current().text;
    // The unit `back` places before units[at]: in the block, or at the end of the chunk.
    const auto before = [&](std::size_t at, std::size_t back) -> std::optional<char16_t> {
      if (back <= at) return units[at - back];
      if (back - at <= held) return text[held - (back - at)];
      return std::nullopt;
    };
    std::size_t at = held < chunk_units_ ? chunk_units_ - held : 0;
    while ((at = units.find(u'[', at)) != std::u16string_view::npos) {
      const char16_t line_break = at > 0 ? units[at - 1] : held > 0 ? text.back() : last_unit_;
      if (line_break == u'\n' && held + at > 0 && !BehindTagLine(before, at)) return at;
      ++at;
    }
    return units.size();
  }

  /// Whether the last line that is not empty before the line break in front of units[at] begins
  /// with "["; when it reaches too far back, the cut is tried anyway (the reading in order checks
  /// every cut).
  template <typename Before>
  static bool BehindTagLine(const Before& before, std::size_t at) {
    std::size_t back = 2;
    while (before(at, back) == u'\n') ++back;
    for (std::size_t seen = 0; seen < kLookBack; ++seen, ++back) {
      const std::optional<char16_t> c = before(at, back);
      if (!c || *c == u'\n') return before(at, back - 1) == u'[';
    }
    return false;
  }

  /// How far a cut looks back for the line before it.
  static constexpr std::size_t kLookBack = 1 << 12;

  UnitFeed<TextChunk>& feed_;
  const std::size_t chunk_units_;
  const std::size_t max_units_;
  char16_t last_unit_ = u'\n';  // the text begins as a line does
  bool next_begins_with_tag_line_ = true;
  bool read_ahead_pays_ = true;
};

/// The reading of the whole text in order, chunk after chunk, on the writing thread: it takes a
/// chunk's reading ahead over where that reading holds (the text before the chunk ended where a
/// tag line begins a game from nothing), and otherwise reads the chunk itself. Either way the
/// games come out as one reading of the whole text gives them.
class InOrderReading {
 public:
  InOrderReading(writer::OutputAssembler& writer, writer::OutputForm form, std::uint32_t code_page)
      : writer_(writer), encoder_(form, code_page) {}

  /// Writes the games of the next chunk.
  void Write(TextChunk& chunk) {
    const bool cut_holds = chunk.begins_with_tag_line && reading_->TagLineStartsFreshGame();
    if (chunk.begins_with_tag_line) chunk.cut_held = cut_holds;
    if (chunk.read_ahead && cut_holds) {
      reading_->EndGameBeforeTagLine();
      WriteCompleteGames();
      writer_.Write(chunk.encoder->Bytes(), chunk.encoder->HasGames());
      // The chunk takes the reading that is done with, for its memory.
      std::swap(reading_, chunk.reading);
      return;
    }
    reading_->Feed(chunk.text, chunk.first_index);
    WriteCompleteGames();
  }

  /// After the last chunk: reads the text again from a "{" or "(" left open, as often as one is,
  /// and writes the last games.
  void Finish(reader::TextDecoder& decoder) {
    while (const std::optional<std::uint64_t> again = reading_->Rewind()) {
      decoder.SeekUnit(*again);
      std::uint64_t first_index = 0;
      for (std::u16string_view units; !(units = decoder.Next(first_index)).empty();) {
        reading_->Feed(units, first_index);
        WriteCompleteGames();
      }
    }
    reading_->Finish();
    WriteCompleteGames();
  }

 private:
  void WriteCompleteGames() {
    ConvertCompleteGames(*reading_, moves_, encoder_);
    writer_.Write(encoder_.Bytes(), encoder_.HasGames());
    encoder_.Clear();
  }

  writer::OutputAssembler& writer_;
  std::unique_ptr<reader::ChunkReader> reading_ = std::make_unique<reader::ChunkReader>();
  game::MoveList moves_;
  writer::GameEncoder encoder_;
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
                  const writer::OutputSettings& output, std::size_t chunk_units) {
  const writer::OutputForm form = output.form;
  // The converting threads read the chunks ahead, and the writing thread keeps the reading in
  // order; the calling thread only decodes and cuts. With one thread the chunks are read in order
  // only.
  const std::size_t workers = threads > 1 ? threads : 0;
  writer::OutputAssembler writer(out, output, code_page);
  InOrderReading in_order(writer, form, code_page);
  source.Rewind();
  reader::TextDecoder decoder(source, ansi);
  RunOrdered<TextChunk>(
      workers, std::min(kMaxChunks, kChunksPerWorker * workers + 2),
      [&](UnitFeed<TextChunk>& feed) {
        ChunkCutter cutter(feed, chunk_units);
        std::uint64_t first_index = 0;
        for (std::u16string_view units; !(units = decoder.Next(first_index)).empty();) {
          if (!cutter.Add(units, first_index)) return;
        }
        cutter.Finish();
      },
      [form, code_page, workers](TextChunk& chunk) {
        if (workers > 0) chunk.ReadAhead(form, code_page);
      },
      [&in_order](TextChunk& chunk) { in_order.Write(chunk); });
  in_order.Finish(decoder);
  writer.Flush();
}

}  // namespace pgn2dots::pipeline
