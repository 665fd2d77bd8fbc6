#include "braille/starting_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_record.h"

namespace pgn2dots::braille {
namespace {

struct FenCase {
  std::u16string_view fen;
  bool shown;
  std::u16string_view white = u"";
  std::u16string_view black = u"";
  bool black_to_move = false;
  std::uint64_t move_number = 0;
};

TEST(StartingPositionTest, ReadsTheFenTag) {
  const FenCase cases[] = {
      {u"k7/8/1K6/8/8/8/8/7R w - - 0 1", true, u"kb+ th,", u"ka(", false, 1},
      {u"6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 31", true, u"kg, td, f; g; h;", u"kg( f= g= h=", true,
       31},
      // King, queen, rooks, bishops, knights, pawns; one kind by file, then by rank.
      {u"4k3/8/8/8/8/8/PN6/QRBK4 w - - 0 1", true, u"kd, na, tb, lc, sb; a;", u"ke(", false, 1},
      {u"R6R/8/8/8/8/8/8/R3K2R w - - 0 1", true, u"ke, ta, ta( th, th(", u"", false, 1},
      {u"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 12", true, u"ke, e?", u"ke( c= d?", false, 12},
      // Chess960 back ranks are positions of their own.
      {u"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true,
       u"kg, nc, tf, th, la, lb, sd, se, a; b; c; d; e; f; g; h;",
       u"kg( nc( tf( th( la( lb( sd( se( a= b= c= d= e= f= g= h=", false, 1},
      // Who moves: "b" black, anything else white.
      {u"k7/8/1K6/8/8/8/8/7R B - - 0 1", true, u"kb+ th,", u"ka(", false, 1},
      {u"k7/8/1K6/8/8/8/8/7R", true, u"kb+ th,", u"ka(", false, 0},
      {u"k7/8/1K6/8/8/8/8/7R b", true, u"kb+ th,", u"ka(", true, 0},
      // The full-move number: 1 to 999999999, else none; the castling, en passant and
      // half-move fields are not looked at.
      {u"k7/8/1K6/8/8/8/8/7R w KQkq e3 99 999999999", true, u"kb+ th,", u"ka(", false, 999999999},
      {u"k7/8/1K6/8/8/8/8/7R w x y z 1000000000", true, u"kb+ th,", u"ka(", false, 0},
      {u"k7/8/1K6/8/8/8/8/7R w - - 0 0", true, u"kb+ th,", u"ka(", false, 0},
      {u"k7/8/1K6/8/8/8/8/7R w - - 0 -3", true, u"kb+ th,", u"ka(", false, 0},
      {u"k7/8/1K6/8/8/8/8/7R w - - 0 4x", true, u"kb+ th,", u"ka(", false, 0},
      // The start position, and placements that are none, show nothing.
      {u"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
      {u"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 30", false},
      {u"k7/8/1K6/8/8/8/7R w - - 0 1", false},      // seven ranks
      {u"k7/8/1K6/8/8/8/8/7R/8 w - - 0 1", false},  // nine
      {u"k7/8/1K6/8/8/8/8/7R/ w - - 0 1", false},   // a slash behind the last
      {u"k8/8/1K6/8/8/8/8/7R w - - 0 1", false},    // nine squares
      {u"k6/8/1K6/8/8/8/8/7R w - - 0 1", false},    // seven
      {u"k7/8/1K6/8/8/8/8/7RK w - - 0 1", false},   // a piece beyond h
      {u"k7/8/1K6/8/8/8/8/09R w - - 0 1", false},   // 0 and 9
      {u"k7/8/1K6/8/8/8/8/7X w - - 0 1", false},    // no piece letter
      {u"k7/8/1K6/8//8/8/8/7R w - - 0 1", false},
      {u"", false},
  };
  // One position for all cases: what a case does not show must not linger from the one before.
  game::StartingPosition position;
  for (const FenCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen.begin(), c.fen.end()));
    const FenStart start = ReadStartingPosition(c.fen, position);
    EXPECT_EQ(position.shown, c.shown);
    EXPECT_EQ(position.white, c.white);
    EXPECT_EQ(position.black, c.black);
    EXPECT_EQ(position.black_to_move, c.black_to_move);
    EXPECT_EQ(start.black_to_move, c.black_to_move);
    EXPECT_EQ(start.move_number, c.move_number);
  }
}

}  // namespace
}  // namespace pgn2dots::braille
