// Feeds any bytes through the whole conversion as the program runs it: load check, the pass that
// decides whether there are games, and the pass that writes them. Checks besides that the
// clean-up and the move list come out the same when they get the text whole or a unit at a time
// (their shortcuts look ahead only within what they are given).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../clean_in_pieces.h"
#include "braille/read_zuege.h"
#include "reader/game_record.h"
#include "reader/game_stream.h"
#include "reader/load_indatei.h"
#include "reader/text_decoder.h"
#include "support/byte_sink.h"
#include "support/byte_source.h"
#include "support/code_page.h"
#include "writer/save_outdatei.h"

namespace {

using namespace pgn2dots;

class CountingSink final : public reader::GameSink {
 public:
  void Add(const reader::TDatenRec& game) override {
    // Every stored game is complete.
    if (game.Event.empty() || game.NameWhite.empty() || game.NameBlack.empty() ||
        game.WhiteElo.empty() || game.BlackElo.empty() || game.Zug.empty()) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < game.Zug.size(); ++i) {
      const std::u16string_view white = game.Zug.Z1(i);
      if (white.empty() || white.find(u'\0') != std::u16string_view::npos) __builtin_trap();
    }
    ++games;
  }
  std::size_t games = 0;
};

/// The whole decoded text, as the reader sees it.
std::u16string Decode(support::ByteSource& source, const reader::AnsiDecoding& ansi) {
  source.Rewind();
  reader::TextDecoder decoder(source, ansi);
  std::u16string text;
  std::uint64_t first_index = 0;
  for (std::u16string_view units; !(units = decoder.Next(first_index)).empty();) {
    text.append(units);
  }
  return text;
}

/// The cleaned lines of a text fed in pieces of `piece` units; never an empty piece.
std::u16string Clean(std::u16string_view text, std::size_t piece) {
  const fakes::CleanedText cleaned = fakes::CleanInPieces(text, piece);
  if (cleaned.empty_pieces != 0) __builtin_trap();
  return cleaned.lines;
}

/// The move pairs of cleaned lines taken as one movetext, fed in pieces of `piece` units.
reader::TZug Moves(std::u16string_view lines, std::size_t piece, bool keep_half_moves) {
  reader::TZug zug;
  braille::MoveListBuilder builder(zug, keep_half_moves);
  for (std::size_t at = 0; at < lines.size(); at += piece) {
    std::u16string_view part = lines.substr(at, piece);
    for (std::size_t end; !part.empty(); part.remove_prefix(end + (end < part.size()))) {
      end = part.find(u'\n');
      if (end == std::u16string_view::npos) end = part.size();
      if (end > 0) builder.Text(part.substr(0, end));
      if (end < part.size()) builder.EndWord();
    }
  }
  builder.End();
  return zug;
}

void CheckPiecesAgree(support::ByteSource& source, const reader::AnsiDecoding& ansi) {
  const std::u16string text = Decode(source, ansi);
  const std::u16string lines = Clean(text, text.size() + 1);
  if (Clean(text, 1) != lines) __builtin_trap();
  const reader::TZug moves = Moves(lines, lines.size() + 1, true);
  if (Moves(lines, 1, true) != moves) __builtin_trap();
  if (Moves(lines, lines.size() + 1, false).size() != moves.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the system's code page: UTF-8 or Windows-1252.
  const bool utf8 = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  support::MemorySource source(bytes);
  reader::AnsiDecoding ansi;
  ansi.utf8 = utf8;
  ansi.table = support::Windows1252Table();

  if (!reader::IsDecodable(source, ansi)) return 0;
  CountingSink counted;
  reader::ReadGames(source, ansi, counted);
  support::StringSink out;
  writer::ConvertGames(source, ansi, out, utf8 ? 65001 : 1252);
  // Both passes see the same games: output exactly when there is a game.
  if ((counted.games == 0) != (out.text.size() <= (utf8 ? 3u : 0u))) __builtin_trap();
  if (out.text.find('\0') != std::string::npos) __builtin_trap();
  CheckPiecesAgree(source, ansi);
  return 0;
}
