/*
 * Plays random but legal chess games from the initial position and records each half-move as a SAN
 * token, with nested side lines. Position keeps a board of 64 signed bytes plus the king squares,
 * castling rights, en passant square and clocks. It generates pseudo-legal moves, keeps those that
 * leave the mover's king unattacked, makes moves in place, and prints SAN and FEN. GamePlayer
 * draws every choice from one Random: Line picks a legal move, writes its SAN against the full
 * legal list before making it, then makes it and sometimes recurses through SideLine from the
 * position before that move. GenerateLegalGames plays its games one after another on one player,
 * so each game depends on the seed and on every game before it.
 */
#include "legal_games.h"

#include <cstdlib>
#include <string>

#include "random.h"

namespace pgn2dots::bench {

namespace {

// Squares 0 to 63: a1 = 0, b1 = 1, ..., h8 = 63. Pieces are positive for white, negative for
// black.
enum Piece : std::int8_t { kEmpty = 0, kPawn, kKnight, kBishop, kRook, kQueen, kKing };

// Squares split into file and rank: e4 = 28 gives file 28 & 7 = 4 and rank 28 >> 3 = 3.
constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }
// Takes file and rank apart so that a step can run off the board and be rejected here, before any
// square index is formed.
constexpr bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Each step is {file delta, rank delta}.
constexpr std::array<std::array<int, 2>, 8> kKnightSteps = {
    {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}};
constexpr std::array<std::array<int, 2>, 8> kKingSteps = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
constexpr std::array<std::array<int, 2>, 4> kRookSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<std::array<int, 2>, 4> kBishopSteps = {{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// Indexed by a piece's absolute value; index 0, a space, stands for kEmpty, and black letters are
// lowered from these in Fen.
constexpr char kPieceLetters[] = " PNBRQK";

enum MoveFlag : std::uint8_t { kEnPassant = 1, kCastle = 2, kDoublePush = 4 };

struct Move {
  std::int8_t from = 0;
  std::int8_t to = 0;
  std::int8_t promotion = kEmpty;
  std::uint8_t flags = 0;
};

/// The legal moves of a position; no position has more than 218.
struct MoveList {
  // Add writes without a bound check, so count must stay below the 256 slots.
  std::array<Move, 256> moves;
  int count = 0;

  void Add(int from, int to, int promotion = kEmpty, std::uint8_t flags = 0) {
    moves[count++] = Move{static_cast<std::int8_t>(from), static_cast<std::int8_t>(to),
                          static_cast<std::int8_t>(promotion), flags};
  }
};

class Position {
 public:
  // White's back rank fills squares 0 to 7 and its pawns 8 to 15; black mirrors this on 48 to 63
  // with negated pieces; the kings start on e1 = 4 and e8 = 60.
  static Position Start() {
    Position position;
    constexpr std::array<Piece, 8> kBackRank = {kRook, kKnight, kBishop, kQueen,
                                                kKing, kBishop, kKnight, kRook};
    for (int file = 0; file < 8; ++file) {
      position.board_[file] = kBackRank[file];
      position.board_[8 + file] = kPawn;
      position.board_[48 + file] = -kPawn;
      position.board_[56 + file] = static_cast<std::int8_t>(-kBackRank[file]);
    }
    position.king_ = {4, 60};
    return position;
  }

  bool WhiteToMove() const { return white_to_move_; }

  /// True when a piece of the side attacks the square.
  bool Attacked(int square, bool by_white) const {
    // Looks outward from the square for each kind of piece: a white pawn attacks from one rank
    // lower, so e4 is attacked by white pawns on d3 or f3.
    const int sign = by_white ? 1 : -1;
    const int file = FileOf(square), rank = RankOf(square);
    for (const int df : {-1, 1}) {
      if (OnBoard(file + df, rank - sign) && At(file + df, rank - sign) == sign * kPawn)
        return true;
    }
    for (const auto& [df, dr] : kKnightSteps) {
      if (OnBoard(file + df, rank + dr) && At(file + df, rank + dr) == sign * kKnight) return true;
    }
    for (const auto& [df, dr] : kKingSteps) {
      if (OnBoard(file + df, rank + dr) && At(file + df, rank + dr) == sign * kKing) return true;
    }
    // Rooks and queens attack along lines, bishops and queens along diagonals.
    return RayAttack(file, rank, kRookSteps, sign * kRook, sign * kQueen) ||
           RayAttack(file, rank, kBishopSteps, sign * kBishop, sign * kQueen);
  }

  // king_[0] is white's king and king_[1] black's; the side not to move is the attacker.
  bool InCheck() const { return Attacked(king_[white_to_move_ ? 0 : 1], !white_to_move_); }

  void Make(const Move& move) {
    const std::int8_t piece = board_[move.from];
    const int sign = piece > 0 ? 1 : -1;
    // Found before the board changes; an en passant target square is empty, so the flag is needed.
    const bool capture = board_[move.to] != kEmpty || (move.flags & kEnPassant);
    halfmove_clock_ = std::abs(piece) == kPawn || capture ? 0 : halfmove_clock_ + 1;
    // The move number rises after each black half-move.
    if (sign < 0) ++fullmove_number_;
    board_[move.to] =
        move.promotion != kEmpty ? static_cast<std::int8_t>(sign * move.promotion) : piece;
    board_[move.from] = kEmpty;
    // The pawn taken en passant stands on the mover's rank in the target's file: e5 (36) takes on
    // d6 (43), which clears 4 * 8 + 3 = 35, d5.
    if (move.flags & kEnPassant) board_[RankOf(move.from) * 8 + FileOf(move.to)] = kEmpty;
    if (move.flags & kCastle) {
      // Short castling moves the rook from h to f (from + 3 to from + 1), long from a to d (from -
      // 4 to from - 1).
      const bool short_side = move.to > move.from;
      const int rook_from = short_side ? move.from + 3 : move.from - 4;
      const int rook_to = short_side ? move.from + 1 : move.from - 1;
      board_[rook_to] = board_[rook_from];
      board_[rook_from] = kEmpty;
    }
    if (std::abs(piece) == kKing) king_[sign > 0 ? 0 : 1] = move.to;
    // A move from or onto a corner or king square drops its rights, which also covers a rook taken
    // on its corner.
    for (const int square : {static_cast<int>(move.from), static_cast<int>(move.to)}) {
      if (square == 0) castling_ &= ~2;
      if (square == 7) castling_ &= ~1;
      if (square == 4) castling_ &= ~3;
      if (square == 56) castling_ &= ~8;
      if (square == 63) castling_ &= ~4;
      if (square == 60) castling_ &= ~12;
    }
    // The square passed over is the midpoint: e2 (12) to e4 (28) gives 20, e3; any other move
    // clears it, so it lasts one half-move.
    en_passant_ = (move.flags & kDoublePush) ? (move.from + move.to) / 2 : -1;
    white_to_move_ = !white_to_move_;
  }

  /// The position in FEN: "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1".
  std::string Fen() const {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
      int empty = 0;
      for (int file = 0; file < 8; ++file) {
        const int piece = At(file, rank);
        if (piece == kEmpty) {
          ++empty;
          continue;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        empty = 0;
        const char letter = kPieceLetters[std::abs(piece)];
        fen += piece > 0 ? letter : static_cast<char>(letter - 'A' + 'a');
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      if (rank > 0) fen += '/';
    }
    fen += white_to_move_ ? " w " : " b ";
    // Marks where the castling letters start, so "-" is written when none follow.
    const std::size_t rights = fen.size();
    for (int i = 0; i < 4; ++i) {
      // The letters follow the bit order of castling_.
      if (castling_ & (1 << i)) fen += "KQkq"[i];
    }
    if (fen.size() == rights) fen += '-';
    fen += ' ';
    if (en_passant_ < 0) {
      fen += '-';
    } else {
      PutSquare(en_passant_, [&fen](char c) { fen += c; });
    }
    fen += ' ';
    fen += std::to_string(halfmove_clock_);
    fen += ' ';
    fen += std::to_string(fullmove_number_);
    return fen;
  }

  void LegalMoves(MoveList& legal) const {
    // Each pseudo-legal move is tried on a copy; it stays when the mover's king, at its square
    // after the move, is not attacked by the side now to move.
    MoveList candidates;
    PseudoLegalMoves(candidates);
    legal.count = 0;
    const int mover = white_to_move_ ? 0 : 1;
    for (int i = 0; i < candidates.count; ++i) {
      Position after = *this;
      after.Make(candidates.moves[i]);
      if (!after.Attacked(after.king_[mover], after.white_to_move_)) {
        legal.moves[legal.count++] = candidates.moves[i];
      }
    }
  }

  /// The move in SAN, with "+" or "#" when it gives check or mate. `legal` holds this position's
  /// legal moves, to tell apart two pieces of one kind that can reach the same square.
  void AppendSan(const Move& move, const MoveList& legal, MoveToken& token) const {
    // Writes into the 8 chars of token.san with no length check.
    auto put = [&token](char c) { token.san[token.length++] = c; };
    const int piece = std::abs(board_[move.from]);
    const bool capture = board_[move.to] != kEmpty || (move.flags & kEnPassant);
    if (move.flags & kCastle) {
      for (const char c :
           move.to > move.from ? std::string_view("O-O") : std::string_view("O-O-O")) {
        put(c);
      }
    } else if (piece == kPawn) {
      if (capture) {
        // A pawn capture names its starting file: "exd5".
        put(static_cast<char>('a' + FileOf(move.from)));
        put('x');
      }
      PutSquare(move.to, put);
      if (move.promotion != kEmpty) {
        put('=');
        put(kPieceLetters[move.promotion]);
      }
    } else {
      put(kPieceLetters[piece]);
      // Rivals are other legal moves of the same kind of piece to the same square.
      bool rivals = false, same_file = false, same_rank = false;
      for (int i = 0; i < legal.count; ++i) {
        const Move& other = legal.moves[i];
        if (other.to != move.to || other.from == move.from ||
            std::abs(board_[other.from]) != piece) {
          continue;
        }
        rivals = true;
        same_file = same_file || FileOf(other.from) == FileOf(move.from);
        same_rank = same_rank || RankOf(other.from) == RankOf(move.from);
      }
      // File when any rival exists and either none shares the file or one shares the rank; rank
      // when one shares the file. Rooks a8 and h8 to c8 give "Rac8"; rooks a1 and a5 to a3 give
      // "R1a3"; a queen on a1 to b2 with rivals on a3 and c1 gives "Qa1b2".
      if (rivals && (!same_file || same_rank)) put(static_cast<char>('a' + FileOf(move.from)));
      if (rivals && same_file) put(static_cast<char>('1' + RankOf(move.from)));
      if (capture) put('x');
      PutSquare(move.to, put);
    }
    Position after = *this;
    after.Make(move);
    // The suffix comes from replaying on a copy: check with no reply is mate ("#"), otherwise "+".
    if (after.InCheck()) {
      MoveList replies;
      after.LegalMoves(replies);
      put(replies.count == 0 ? '#' : '+');
    }
  }

 private:
  // Callers check OnBoard first; there is no bound check here.
  std::int8_t At(int file, int rank) const { return board_[rank * 8 + file]; }

  template <typename Put>
  static void PutSquare(int square, Put put) {
    put(static_cast<char>('a' + FileOf(square)));
    put(static_cast<char>('1' + RankOf(square)));
  }

  template <std::size_t N>
  bool RayAttack(int file, int rank, const std::array<std::array<int, 2>, N>& steps, int slider,
                 int queen) const {
    // Each direction runs to its first piece: a matching slider or queen of the given sign
    // attacks, any other piece blocks.
    for (const auto& [df, dr] : steps) {
      for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        const int piece = At(f, r);
        if (piece == kEmpty) continue;
        if (piece == slider || piece == queen) return true;
        break;
      }
    }
    return false;
  }

  void PseudoLegalMoves(MoveList& list) const {
    const int sign = white_to_move_ ? 1 : -1;
    for (int from = 0; from < 64; ++from) {
      // Multiplying by the mover's sign makes only the mover's pieces positive, with their kind as
      // value.
      const int piece = board_[from] * sign;
      if (piece <= 0) continue;
      const int file = FileOf(from), rank = RankOf(from);
      switch (piece) {
        case kPawn:
          PawnMoves(from, sign, list);
          break;
        case kKnight:
          StepMoves(from, file, rank, kKnightSteps, sign, list);
          break;
        case kKing:
          StepMoves(from, file, rank, kKingSteps, sign, list);
          break;
        case kBishop:
          RayMoves(from, file, rank, kBishopSteps, sign, list);
          break;
        case kRook:
          RayMoves(from, file, rank, kRookSteps, sign, list);
          break;
        case kQueen:
          RayMoves(from, file, rank, kBishopSteps, sign, list);
          RayMoves(from, file, rank, kRookSteps, sign, list);
          break;
        default:
          break;
      }
    }
    CastlingMoves(sign, list);
  }

  void PawnMoves(int from, int sign, MoveList& list) const {
    const int file = FileOf(from), rank = RankOf(from);
    const int next = rank + sign;
    // A pawn whose next rank is the last one gets four moves for each target, queen first.
    const bool promotes = next == (sign > 0 ? 7 : 0);
    auto add = [&](int to, std::uint8_t flags) {
      if (!promotes) {
        list.Add(from, to, kEmpty, flags);
        return;
      }
      for (const int promotion : {kQueen, kRook, kBishop, kKnight}) list.Add(from, to, promotion);
    };
    // A double step needs both squares empty and the start rank; it can never promote, so it is
    // added directly with its flag.
    if (At(file, next) == kEmpty) {
      add(next * 8 + file, 0);
      const int start = sign > 0 ? 1 : 6;
      if (rank == start && At(file, next + sign) == kEmpty) {
        list.Add(from, (next + sign) * 8 + file, kEmpty, kDoublePush);
      }
    }
    for (const int df : {-1, 1}) {
      if (!OnBoard(file + df, next)) continue;
      const int to = next * 8 + file + df;
      // The product is negative only for an opponent's piece.
      if (board_[to] * sign < 0) add(to, 0);
      // en_passant_ is -1 or an empty square, so this never coincides with the capture above.
      if (to == en_passant_) list.Add(from, to, kEmpty, kEnPassant);
    }
  }

  void StepMoves(int from, int file, int rank, const std::array<std::array<int, 2>, 8>& steps,
                 int sign, MoveList& list) const {
    for (const auto& [df, dr] : steps) {
      // A product of zero or below means an empty square or an opponent's piece.
      if (OnBoard(file + df, rank + dr) && At(file + df, rank + dr) * sign <= 0) {
        list.Add(from, (rank + dr) * 8 + file + df);
      }
    }
  }

  void RayMoves(int from, int file, int rank, const std::array<std::array<int, 2>, 4>& steps,
                int sign, MoveList& list) const {
    for (const auto& [df, dr] : steps) {
      for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        // A ray stops before the mover's own piece and stops after taking an opponent's piece.
        const int target = At(f, r) * sign;
        if (target > 0) break;
        list.Add(from, r * 8 + f);
        if (target < 0) break;
      }
    }
  }

  /// The king may not castle out of, through or (checked with every move) into check.
  void CastlingMoves(int sign, MoveList& list) const {
    // Black's rights are shifted down, so bit 1 is short and bit 2 long for both sides.
    const int base = sign > 0 ? 0 : 56;
    const int rights = sign > 0 ? castling_ & 3 : castling_ >> 2;
    // The attacker is the other colour.
    const bool by_white = sign < 0;
    if (board_[base + 4] != sign * kKing || Attacked(base + 4, by_white)) return;
    // Short: king and rook home, f and g empty, f not attacked; the landing square g is left to
    // LegalMoves.
    if ((rights & 1) && board_[base + 7] == sign * kRook && board_[base + 5] == kEmpty &&
        board_[base + 6] == kEmpty && !Attacked(base + 5, by_white)) {
      list.Add(base + 4, base + 6, kEmpty, kCastle);
    }
    // Long: b, c and d must be empty but only d is checked for attack here; c is left to
    // LegalMoves, and b may be attacked.
    if ((rights & 2) && board_[base] == sign * kRook && board_[base + 1] == kEmpty &&
        board_[base + 2] == kEmpty && board_[base + 3] == kEmpty && !Attacked(base + 3, by_white)) {
      list.Add(base + 4, base + 2, kEmpty, kCastle);
    }
  }

  std::array<std::int8_t, 64> board_{};
  // Make keeps these current, so Attacked and InCheck need not search the board.
  std::array<std::int8_t, 2> king_{};  // squares of the white and the black king
  bool white_to_move_ = true;
  std::uint8_t castling_ = 15;  // 1 white short, 2 white long, 4 black short, 8 black long
  int en_passant_ = -1;         // the square a pawn passed over with its double step
  int halfmove_clock_ = 0;      // half-moves since the last capture or pawn move
  int fullmove_number_ = 1;     // the number of the move white plays next or has just played
};

/// Plays random legal games and side lines into tokens.
class GamePlayer {
 public:
  explicit GamePlayer(std::uint64_t seed) : random_(seed) {}

  LegalGame Play() {
    LegalGame game;
    // Between gives 20 to 80 moves, doubled, minus 0 or 1: 39 to 160 half-moves; 45 gives 90 or
    // 89, and an odd count ends after white's half-move.
    const int plies = static_cast<int>(2 * random_.Between(20, 80) - random_.Below(2));
    // Line and SideLine append tokens through this pointer while Play runs.
    game_ = &game;
    game.ending = Line(Position::Start(), 1, plies, 0, nullptr);
    return game;
  }

 private:
  /// Plays up to `plies` half-moves from the position, fewer when the game ends; the first may
  /// not be `excluded` (the move a side line replaces). Returns how the line ended.
  Ending Line(Position position, int number, int plies, int depth, const Move* excluded) {
    MoveList legal;
    for (int ply = 0; ply < plies; ++ply) {
      position.LegalMoves(legal);
      // The choice leaves out the excluded move, but the SAN must still tell the pieces apart
      // from it: "Rac8" in the main line, "(27... Rhc8)" beside it.
      MoveList choices = legal;
      if (ply == 0 && excluded != nullptr) Remove(choices, *excluded);
      // No choice means mate or stalemate, or a side line whose only move is the excluded one.
      if (choices.count == 0) break;
      const Move move = choices.moves[random_.Below(static_cast<std::uint32_t>(choices.count))];
      MoveToken token;
      token.white = position.WhiteToMove();
      token.number = static_cast<std::uint16_t>(number);
      position.AppendSan(move, legal, token);
      game_->tokens.push_back(token);
      // The side line starts from this copy, offering another move in place of the one just
      // played.
      const Position before = position;
      position.Make(move);
      // Only the main line's first half-move sets the FEN.
      if (depth == 0 && ply == 0) game_->fen_after_first_move = position.Fen();
      // Never on a line's first half-move and at most three levels deep: a 4% chance in the main
      // line, 12% in side lines; the side line's tokens follow the move they replace.
      if (ply > 0 && depth < 3 && random_.Chance(depth == 0 ? 4 : 12)) {
        SideLine(before, number, depth, move);
      }
      // The number rises after black's half-move, matching Make.
      if (!token.white) ++number;
    }
    // With no legal moves, a side to move in check is mated; otherwise it is stalemate.
    position.LegalMoves(legal);
    if (legal.count > 0) return Ending::kOpen;
    if (!position.InCheck()) return Ending::kStalemate;
    return position.WhiteToMove() ? Ending::kWhiteMated : Ending::kBlackMated;
  }

  /// "(12... Nf6 13. Bd3)": another move from the position before `played`, and a few after it.
  void SideLine(const Position& before, int number, int depth, const Move& played) {
    const std::size_t start = game_->tokens.size();
    game_->tokens.push_back(MoveToken{.kind = MoveToken::Kind::kOpen});
    // One to ten half-moves with the move number of the replaced move; how the side line ends is
    // not kept.
    Line(before, number, static_cast<int>(random_.Between(1, 10)), depth + 1, &played);
    // Only the opening token came in, so the excluded move was the only one.
    if (game_->tokens.size() == start + 1) {
      game_->tokens.pop_back();  // there was no other move
      return;
    }
    game_->tokens.push_back(MoveToken{.kind = MoveToken::Kind::kClose});
  }

  // Swaps the found move with the last; order does not matter since choices are picked at random.
  // From, to and promotion fix a move, so flags are not compared.
  static void Remove(MoveList& list, const Move& move) {
    for (int i = 0; i < list.count; ++i) {
      const Move& m = list.moves[i];
      if (m.from == move.from && m.to == move.to && m.promotion == move.promotion) {
        list.moves[i] = list.moves[--list.count];
        return;
      }
    }
  }

  Random random_;
  LegalGame* game_ = nullptr;  // the game being played
};

}  // namespace

// One player for all games: its random state runs on, so the list is one sequence from the seed.
std::vector<LegalGame> GenerateLegalGames(std::size_t count, std::uint64_t seed) {
  GamePlayer player(seed);
  std::vector<LegalGame> games;
  games.reserve(count);
  for (std::size_t i = 0; i < count; ++i) games.push_back(player.Play());
  return games;
}

}  // namespace pgn2dots::bench
