#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pgn2dots::bench {

/// One token of a game's movetext: a half-move in SAN, or the start or end of a side line.
struct MoveToken {
  enum class Kind : std::uint8_t { kMove, kOpen, kClose };
  Kind kind = Kind::kMove;
  bool white = true;         // white plays this half-move
  std::uint16_t number = 1;  // the move number it belongs to
  std::uint8_t length = 0;
  std::array<char, 8> san{};  // "Nbxd7+", "exd8=Q#", "O-O-O"

  std::string_view San() const { return {san.data(), length}; }
};

/// How the main line of a game ends.
enum class Ending : std::uint8_t { kOpen, kWhiteMated, kBlackMated, kStalemate };

/// A game of random but legal moves, with nested side lines that are legal too.
struct LegalGame {
  std::vector<MoveToken> tokens;
  Ending ending = Ending::kOpen;
  /// The position after white's first half-move in FEN, for a game given from black's first move.
  std::string fen_after_first_move;
};

/// Plays `count` random legal games from the initial position; the same seed gives the same games.
std::vector<LegalGame> GenerateLegalGames(std::size_t count, std::uint64_t seed);

}  // namespace pgn2dots::bench
