#include "braille/starting_position.h"

#include <array>
#include <string>

#include "braille/convert_movetext.h"
#include "support/braille_digits.h"
#include "support/text_helpers.h"

namespace pgn2dots::braille {

namespace {

constexpr std::u16string_view kStartPlacement = u"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
/// The piece letters of one side in the order they are written.
constexpr std::u16string_view kWhiteOrder = u"KQRBNP";
constexpr std::u16string_view kBlackOrder = u"kqrbnp";
constexpr std::uint64_t kMaxMoveNumber = 999999999;

/// The squares of a board, by file (a to h) and rank (1 to 8): the piece letter, or 0.
using Board = std::array<std::array<char16_t, 8>, 8>;

constexpr bool IsPieceLetter(char16_t c) {
  return kWhiteOrder.find(c) != std::u16string_view::npos ||
         kBlackOrder.find(c) != std::u16string_view::npos;
}

/// Reads a piece placement ("k7/8/1K6/8/8/8/8/7R", rank 8 first) onto `board`; false when it is
/// no valid placement.
bool ReadPlacement(std::u16string_view placement, Board& board) {
  int rank = 7;
  int file = 0;
  for (const char16_t c : placement) {
    if (c == u'/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (c >= u'1' && c <= u'8') {
      file += c - u'0';
      if (file > 8) return false;
    } else if (IsPieceLetter(c)) {
      if (file == 8) return false;
      board[static_cast<std::size_t>(file++)][static_cast<std::size_t>(rank)] = c;
    } else {
      return false;
    }
  }
  return rank == 0 && file == 8;
}

/// Appends the pieces of letters `order` to `out`: "kb+ th,".
void AppendPieces(const Board& board, std::u16string_view order, std::u16string& out) {
  for (const char16_t piece : order) {
    for (std::size_t file = 0; file < 8; ++file) {
      for (std::size_t rank = 0; rank < 8; ++rank) {
        if (board[file][rank] != piece) continue;
        if (!out.empty()) out.push_back(u' ');
        const char16_t upper = piece >= u'a' ? static_cast<char16_t>(piece - 0x20) : piece;
        if (upper != u'P') out.push_back(PieceToBraille(upper));
        out.push_back(static_cast<char16_t>(u'a' + file));
        out.push_back(support::BrailleDigit(static_cast<char16_t>(u'1' + rank)));
      }
    }
  }
}

/// A full-move number of 1 to 999999999; 0 for anything else.
std::uint64_t ReadMoveNumber(std::u16string_view field) {
  if (field.empty() || field.size() > 9) return 0;
  std::uint64_t number = 0;
  for (const char16_t c : field) {
    if (c < u'0' || c > u'9') return 0;
    number = number * 10 + static_cast<std::uint64_t>(c - u'0');
  }
  return number <= kMaxMoveNumber ? number : 0;
}

}  // namespace

FenStart ReadStartingPosition(std::u16string_view fen, game::StartingPosition& position) {
  position.Clear();
  // The fields: placement, side to move, castling, en passant, half-moves, full-move number.
  std::array<std::u16string_view, 6> fields;
  support::FieldReader reader(fen, u' ');
  for (std::u16string_view& field : fields) {
    if (!reader.Next(field)) break;
  }
  Board board{};
  if (fields[0] == kStartPlacement || !ReadPlacement(fields[0], board)) return {};
  position.shown = true;
  position.black_to_move = fields[1] == u"b";
  AppendPieces(board, kWhiteOrder, position.white);
  AppendPieces(board, kBlackOrder, position.black);
  return {.black_to_move = position.black_to_move, .move_number = ReadMoveNumber(fields[5])};
}

}  // namespace pgn2dots::braille
