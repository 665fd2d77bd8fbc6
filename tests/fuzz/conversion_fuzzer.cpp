// Feeds any bytes through the whole conversion as the program runs it: load check, the pass that
// decides whether there are games, and the pass that writes them; in UTF-8, Windows-1252 or a
// code page with multi-byte characters, and also with the input repeated past the decoder's block.
// Checks besides that the output pass gives the same bytes with three threads as with one, that
// reads as short as a pipe gives them change nothing, that the clean-up and the move list come out
// the same when they get the text whole or a unit at a time (their shortcuts look ahead only
// within what they are given), and that the move list holds as many half-moves as a plain account
// of its words gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "../clean_in_pieces.h"
#include "../game_equality.h"
#include "../memory_streams.h"
#include "../read_games.h"
#include "../short_read_source.h"
#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "base/code_page.h"
#include "braille/convert_game.h"
#include "braille/convert_movetext.h"
#include "game/game_record.h"
#include "pipeline/conversion_pipeline.h"
#include "reader/game_reader.h"
#include "reader/game_stream.h"
#include "reader/load_input.h"
#include "reader/text_decoder.h"
#include "writer/output_form.h"

namespace {

using namespace pgn2dots;

/// Inputs marked long are repeated to more than the decoder's block of 64 KiB.
constexpr std::size_t kLongInput = (1 << 16) + 64;

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
  return hash;
}

/// A code page with multi-byte characters in the manner of Shift-JIS, standing in for the
/// system's decoding: a lead byte 81..9F or E0..FC takes the byte behind it, and is held back
/// when it ends a block that is not the last.
reader::MultiByteUnits ToyDecode(std::string_view bytes, bool last, std::span<char16_t> out) {
  reader::MultiByteUnits decoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      if (i + 1 < bytes.size()) {
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        out[decoded.units++] = static_cast<char16_t>(0x4E00 + ((b - 0x81u) << 8) + trail);
        continue;
      }
      if (!last) {
        decoded.held = 1;
        break;
      }
    }
    out[decoded.units++] = b == 0xFD ? u'\uFEFF' : base::Windows1252Table()[b];
  }
  return decoded;
}

class CountingSink final : public game::GameSink {
 public:
  void Add(const game::GameRecord& game) override {
    // Every stored game is complete: its names, and moves or a position to start from.
    if (game.event.empty() || game.white_name.empty() || game.black_name.empty() ||
        game.white_elo.empty() || game.black_elo.empty() ||
        (game.moves.empty() && !game.position.shown)) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
      const std::u16string_view white = game.moves.White(i);
      if (white.empty() || white.find(u'\0') != std::u16string_view::npos) __builtin_trap();
    }
    ++games;
  }
  std::size_t games = 0;
};

/// The whole decoded text, as the reader sees it.
std::u16string Decode(base::ByteSource& source, const reader::AnsiDecoding& ansi) {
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
game::MoveList Moves(std::u16string_view lines, std::size_t piece, bool keep_half_moves) {
  game::MoveList moves;
  braille::MoveListBuilder builder(moves, keep_half_moves);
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
  return moves;
}

/// How many half-moves a movetext gives, worked out word by word on plain strings: a plain
/// account of the word rules, to catch a word lost or doubled by the builder's shortcuts. Only a
/// word that names a square, castles or is a null move takes a place.
std::size_t ExpectedHalfMoves(std::u16string_view lines) {
  const auto is_digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const auto is_sign = [](char16_t c) { return c == u'!' || c == u'?'; };
  const auto is_rank = [](char16_t c) { return c >= u'1' && c <= u'8'; };
  std::size_t half_moves = 0;
  bool black_moves_first = false;  // said by the dots of a move number before the first move
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = std::min(lines.find_first_of(u" \n", at), lines.size());
    std::u16string word(lines.substr(at, end - at));
    at = end + 1;
    if (word.empty()) continue;
    const bool short_word = word.size() <= 32;  // castling and null moves are never longer
    std::size_t digits = 0;
    while (digits < word.size() && is_digit(word[digits])) ++digits;
    std::size_t dots = digits;
    while (dots < word.size() && word[dots] == u'.') ++dots;
    if (half_moves == 0 && dots > digits) black_moves_first = dots - digits >= 2;
    const bool en_passant_end =
        word.size() >= 5 && word.ends_with(u"e.p.") && is_rank(word[word.size() - 5]);
    if (word.back() == u'.' && !en_passant_end) continue;
    if (dots > digits) word.erase(0, dots);
    const bool nag =
        word.size() > 1 && word[0] == u'$' && std::all_of(word.begin() + 1, word.end(), is_digit);
    if (nag || std::all_of(word.begin(), word.end(), is_sign)) continue;
    while (is_sign(word.back())) word.pop_back();
    bool square = false;
    for (std::size_t i = 1; i < word.size(); ++i) {
      square = square || (word[i - 1] >= u'a' && word[i - 1] <= u'h' && is_rank(word[i]));
    }
    std::u16string core = word;
    while (!core.empty() && (core.back() == u'+' || core.back() == u'#')) core.pop_back();
    const bool castles = core == u"O-O" || core == u"O-O-O" || core == u"0-0" || core == u"0-0-0";
    const bool null_move = word == u"--" || word == u"Z0";
    if (!square && !(short_word && (castles || null_move))) continue;  // results, prose
    if (half_moves == 0 && black_moves_first) ++half_moves;  // "..." for white's half-move
    ++half_moves;
  }
  return half_moves;
}

std::size_t HalfMoves(const game::MoveList& moves) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) count += 1 + (moves.Black(i).empty() ? 0 : 1);
  return count;
}

void CheckPiecesAgree(std::u16string_view text) {
  const std::u16string lines = Clean(text, text.size() + 1);
  if (Clean(text, 1) != lines) __builtin_trap();
  const game::MoveList moves = Moves(lines, lines.size() + 1, true);
  if (Moves(lines, 1, true) != moves) __builtin_trap();
  // Counting keeps at most three pairs: enough to tell whether there is any.
  const std::size_t counted = std::min<std::size_t>(moves.size(), 3);
  if (Moves(lines, lines.size() + 1, false).size() != counted) __builtin_trap();
  if (Moves(lines, 1, false).size() != counted) __builtin_trap();
  if (HalfMoves(moves) != ExpectedHalfMoves(lines)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the system's code page: UTF-8, Windows-1252 or a code page with
  // multi-byte characters; and whether the rest is repeated past the decoder's block (a quarter
  // of the inputs, as they take much longer).
  const bool utf8 = (data[0] & 1) != 0;
  const bool multi_byte = !utf8 && (data[0] & 4) != 0;
  const bool long_input = (data[0] & 0x0A) == 0x0A && size > 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string repeated;
  if (long_input) {
    while (repeated.size() < kLongInput) repeated.append(bytes);
    bytes = repeated;
  }
  reader::AnsiDecoding system;
  system.utf8 = utf8;
  system.table = base::Windows1252Table();
  if (multi_byte) system.multi_byte = ToyDecode;
  // The output in UTF-8 keeps every character of a multi-byte code page.
  const std::uint32_t code_page = utf8 || multi_byte ? 65001 : 1252;

  fakes::MemorySource source(bytes);
  reader::AnsiDecoding ansi = system;
  const bool decodable = reader::SettleDecoding(source, ansi).loaded;
  // Short reads, of sizes the input picks: the same answer, output and text as whole blocks.
  // Long inputs are never read a byte or two at a time: that would take most of the time.
  static constexpr std::size_t kLongest[] = {1, 3, 17, 4099, 1 << 17};
  const std::size_t shortest_choice = long_input ? 2 : 0;
  const std::uint64_t seed = Hash(bytes);
  const std::size_t choice =
      shortest_choice + (seed >> 32) % (std::size(kLongest) - shortest_choice);
  fakes::ShortReadSource short_reads(bytes, seed, kLongest[choice]);
  reader::AnsiDecoding short_ansi = system;
  if (reader::SettleDecoding(short_reads, short_ansi).loaded != decodable) __builtin_trap();
  if (!decodable) return 0;
  if (short_ansi.utf8 != ansi.utf8) __builtin_trap();

  fakes::StringSink out;
  pipeline::ConvertGames(source, ansi, out, code_page, 1);
  if (out.text.find('\0') != std::string::npos) __builtin_trap();
  // The reader, three converting threads taking batches of games of a size the input picks, and
  // the writer: the same bytes.
  const std::size_t batch_units = 1 + (seed >> 8) % 97;
  fakes::StringSink threaded_out;
  pipeline::ConvertGames(source, ansi, threaded_out, code_page, 3,
                         writer::OutputForm::kAsciiBraille, batch_units);
  if (threaded_out.text != out.text) __builtin_trap();
  fakes::StringSink short_out;
  pipeline::ConvertGames(short_reads, short_ansi, short_out, code_page, 1);
  if (short_out.text != out.text) __builtin_trap();
  // The rest only for inputs as the fuzzer gives them: on long ones it would take most of the
  // time.
  if (long_input) return 0;
  // BRF in a size the input picks: lines of at most its cells, pages of at most its lines, each
  // begun by a line that ends with the page number and never by an empty line; the same on 1 and
  // 3 threads.
  writer::BrfSize brf_size;
  brf_size.line_cells = writer::kMinBrfLineCells +
                        (seed >> 16) % (writer::kMaxBrfLineCells - writer::kMinBrfLineCells + 1);
  brf_size.page_lines =
      (seed >> 24) % 4 == 0
          ? 0
          : writer::kMinBrfPageLines +
                (seed >> 40) % (writer::kMaxBrfPageLines - writer::kMinBrfPageLines + 1);
  const writer::OutputSettings brf_output(writer::OutputForm::kBrf, brf_size);
  fakes::StringSink brf;
  pipeline::ConvertGames(source, ansi, brf, code_page, 1, brf_output);
  fakes::StringSink threaded_brf;
  pipeline::ConvertGames(source, ansi, threaded_brf, code_page, 3, brf_output, batch_units);
  if (threaded_brf.text != brf.text) __builtin_trap();
  std::size_t line_start = 0;
  std::size_t lines_on_page = 0;
  std::size_t pages = brf.text.empty() ? 0 : 1;
  for (std::size_t end; (end = brf.text.find("\r\n", line_start)) != std::string::npos;
       line_start = end + 2) {
    std::string_view line(brf.text.data() + line_start, end - line_start);
    if (!line.empty() && line.front() == '\f') {
      if (brf_size.page_lines == 0 || lines_on_page == 0) __builtin_trap();
      line.remove_prefix(1);
      lines_on_page = 0;
      ++pages;
    }
    if (brf_size.page_lines != 0) {
      if (lines_on_page == brf_size.page_lines) __builtin_trap();
      if (lines_on_page == 0) {
        const std::string number = "#" + std::to_string(pages);
        if (line.size() != brf_size.line_cells) __builtin_trap();
        // The number sign and the digits as letters, behind at least three blanks.
        const std::size_t sign = line.rfind('#');
        if (sign == std::string_view::npos || sign < 3 || line.substr(sign - 3, 3) != "   " ||
            line.size() - sign != number.size()) {
          __builtin_trap();
        }
        for (std::size_t i = 1; i < number.size(); ++i) {
          if (line[sign + i] != "JABCDEFGHI"[number[i] - '0']) __builtin_trap();
        }
      }
    }
    if (line.size() > brf_size.line_cells) __builtin_trap();
    for (const char c : line) {
      if (c < ' ' || c > '_') __builtin_trap();  // BRF is printable ASCII, no lower case
    }
    ++lines_on_page;
  }
  if (line_start != brf.text.size()) __builtin_trap();
  CountingSink counted;
  testing::ConvertingReader converting(counted);
  reader::ReadGames(source, ansi, converting);
  // Both passes see the same games: output exactly when there is a game.
  if ((counted.games == 0) != (out.text.size() <= (code_page == 65001 ? 3u : 0u))) {
    __builtin_trap();
  }
  const std::u16string text = Decode(source, ansi);
  if (Decode(short_reads, short_ansi) != text) __builtin_trap();
  CheckPiecesAgree(text);
  return 0;
}
