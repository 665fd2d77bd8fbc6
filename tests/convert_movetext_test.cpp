#include "braille/convert_movetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "move_lists.h"
#include "support/braille_digits.h"

namespace pgn2dots::game {

/// "20: ... tc= | b/" in the messages of failed comparisons.
void PrintTo(const MoveList& moves, std::ostream* out) {
  *out << moves.FirstNumber() << ':';
  for (std::size_t i = 0; i < moves.size(); ++i) {
    *out << (i == 0 ? " " : " | ");
    for (const std::u16string_view half_move : {moves.White(i), moves.Black(i)}) {
      for (const char16_t c : half_move) *out << (c < 0x80 ? static_cast<char>(c) : '?');
      *out << ' ';
    }
  }
}

}  // namespace pgn2dots::game

namespace pgn2dots::braille {
namespace {

struct WordCase {
  std::u16string_view word;
  std::u16string_view half_move;
};

TEST(ConvertHalfMoveTest, SingleWords) {
  const WordCase cases[] = {
      {u"e4", u"e/"},
      {u"Nf3", u"sf:"},
      {u"exd5", u"e<d?"},
      {u"Bb5+", u"l>b?"},
      {u"Qxf7+", u"n_f="},
      {u"Qxf7", u"n<f="},
      {u"e4+", u">e/"},
      {u"Nbxd7", u"sb<d="},
      {u"R1xa3", u"t,<a:"},
      {u"O-O", u"jj"},
      {u"O-O+", u"jj"},
      {u"O-O-O+", u"jjj"},
      {u"O-O-O", u"jjj"},
      {u"e8=Q", u"e(\"n"},
      {u"bxa8=Q+", u"b_a(\"n"},
      {u"a1=B+", u">a,\"l"},
      {u"e8=Q!", u"e(\"n!"},
      {u"Nf3!", u"sf:!"},
      {u"Nf3+!", u"s>f:!"},
      // Move numbers glued to the move, and the dots of black's move, go.
      {u"1.e4", u"e/"},
      {u"12.Nf3", u"sf:"},
      {u"12...Nf6", u"sf+"},
      {u"...Be7", u"le="},
      {u"1.e4!", u"e/!"},
      {u"1.O-O", u"jj"},
      // Annotation signs behind a move are set aside while it is converted.
      {u"Qxf7+!!", u"n_f=!!"},
      {u"bxa8=Q+?", u"b_a(\"n?"},
      {u"O-O!", u"jj!"},
      {u"O-O-O+!?", u"jjj!?"},
      {u"exd5?!", u"e<d?\?!"},
      // Castling with zeros.
      {u"0-0", u"jj"},
      {u"0-0-0", u"jjj"},
      {u"0-0+", u"jj"},
      {u"0-O", u"0-O"},
      // Promotions without "=".
      {u"e8Q", u"e(\"n"},
      {u"bxa8N+", u"b_a(\"s"},
      {u"a8Q+", u">a(\"n"},
      {u"h1R!", u"h,\"t!"},
      {u"exd8Q", u"e<d(\"n"},
      {u"Ne8Q", u"se(Q"},
      {u"e7Q", u"e=Q"},
      {u"e8K", u"e(K"},
      // A double check as old collections write it reads as a check.
      {u"bxa8Q++", u"b_a(\"n"},
      {u"Nh3++", u"s>h:"},
      {u"Nh3++!", u"s>h:!"},
      {u"O-O-O++", u"jjj"},
      {u"++", u">"},
      // Annotations give the signs they append to the half-move before them.
      {u"$1", u"!"},
      {u"$6", u"?!"},
      {u"$14", u""},
      {u"$146", u""},
      {u"!?", u"!?"},
      {u"12.!", u"!"},
      {u"$", u"$"},
      {u"$1a", u"$,a"},
      {u"12.", u""},
      {u"e4++", u">e/"},
      {u"x", u"<"},
      {u"+", u">"},
      {u"x+", u"_"},
      {u"Kxe2", u"k<e;"},
      {u"d8=N", u"d(\"s"},
      // A lone "=" names no piece: the promotion sign stands alone, never a U+0000.
      {u"=", u"\""},
      {u"e8=", u"e(\""},
      {u"xe8=+", u"_e(\""},
  };
  std::u16string out;
  for (const WordCase& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    ConvertHalfMove(c.word, out);
    EXPECT_EQ(out, c.half_move);
    EXPECT_EQ(out.find(u'\0'), std::u16string::npos);
  }
}

TEST(DigitsToBrailleTest, ReplacesOneToNineOnly) {
  const struct {
    std::u16string_view text, braille;
  } cases[] = {
      {u"a1234567890z", u"a,;:/?+=(*0z"},
      // The signs that mean something to the conversion of a move are written as they are.
      {u"x+=- .$!?", u"x+=- .$!?"},
      {u"\u00e41\u20ac9\U0001F600", u"\u00e4,\u20ac*\U0001F600"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitsToBraille(c.text), c.braille);
  }
}

TEST(NumberToBrailleTest, WritesZeroWithItsSign) {
  EXPECT_EQ(support::NumberToBraille(1), u",");
  EXPECT_EQ(support::NumberToBraille(9), u"*");
  EXPECT_EQ(support::NumberToBraille(10), u",)");
  EXPECT_EQ(support::NumberToBraille(20), u";)");
  EXPECT_EQ(support::NumberToBraille(105), u",)?");
}

struct MovetextCase {
  std::u16string_view movetext;
  std::vector<testing::MovePair> pairs;
  std::uint64_t first_number = 1;
};

TEST(ConvertMovetextTest, WholeMovetexts) {
  const MovetextCase cases[] = {
      {u"1. e4 e5 2. Nf3 Nc6 1-0", {{u"e/", u"e?"}, {u"sf:", u"sc+"}}},
      {u"1. e4 e5 2. Nf3", {{u"e/", u"e?"}, {u"sf:", u""}}},
      // A game that begins with black's move: "..." stands for white's.
      {u"1... e5 2. Nf3 Nc6 0-1", {{u"...", u"e?"}, {u"sf:", u"sc+"}}},
      {u"5. exd6 e.p. Nf6", {{u"e<d+", u"sf+"}}, 5},
      {u"1-0", {}},
      {u"1. 2. 3...", {}},
      {u"", {}},
      // Castling in the middle stays; only the last word is tested for a result.
      {u"1. O-O O-O-O 2. a3 1/2-1/2", {{u"jj", u"jjj"}, {u"a:", u""}}},
      // NAGs and lone signs join the half-move before them, white's or black's.
      {u"1. e4 $1 e5", {{u"e/!", u"e?"}}},
      {u"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0", {{u"e/", u"e?"}, {u"sf:", u"sc+"}, {u"lb?", u"a+"}}},
      {u"1.e4 e5 2.Nf3 $1 Nc6 $2 3.Bb5 $14 a6 1/2-1/2",
       {{u"e/", u"e?"}, {u"sf:!", u"sc+?"}, {u"lb?", u"a+"}}},
      {u"1...e5 2.Nf3 Nc6 0-1", {{u"...", u"e?"}, {u"sf:", u"sc+"}}},
      {u"4. ...Be7 5.a8Q+ Kh7 1-0", {{u"...", u"le="}, {u">a(\"n", u"kh="}}, 4},
      // Studies and puzzles: the pairs are numbered from the first move number.
      {u"20... Rc7 21. b4 Rxb7", {{u"...", u"tc="}, {u"b/", u"t<b="}}, 20},
      {u"20...Rc7 21.b4", {{u"...", u"tc="}, {u"b/", u""}}, 20},
      {u"20. ... Rc7 21. b4", {{u"...", u"tc="}, {u"b/", u""}}, 20},
      {u"... Rc7 b4", {{u"...", u"tc="}, {u"b/", u""}}},
      {u"20. Rc7 b4", {{u"tc=", u"b/"}}, 20},
      {u"20.Rc7 b4 21. a3", {{u"tc=", u"b/"}, {u"a:", u""}}, 20},
      {u"$2 12... Kf8 13. Qh5", {{u"...", u"kf("}, {u"nh?", u""}}, 12},
      {u"5. Nh3++ Kf8", {{u"s>h:", u"kf("}}, 5},
      {u"20... 0-1", {}, 20},
      {u"20... Rc7 0-1", {{u"...", u"tc="}}, 20},
      {u"1. e4 e5", {{u"e/", u"e?"}}},
      {u"0. e4", {{u"e/", u""}}},
      {u"12345678901. e4", {{u"e/", u""}}},
      // Only the first move number counts; the dots of the last one before the first move.
      {u"7. 8... d5 9. c4", {{u"...", u"d?"}, {u"c/", u""}}, 7},
      // Old collections end a draw with "1/2" or "\u00bd", like "1/2-1/2".
      {u"1. e4 e5 2. Nf3 1/2", {{u"e/", u"e?"}, {u"sf:", u""}}},
      {u"1. e4 e5 \u00bd", {{u"e/", u"e?"}}},
      {u"1. e4 1/2 e5", {{u"e/", u",/;"}, {u"e?", u""}}},
      {u"1. e4 !? e5 ?? 2. Nf3 $146 Nc6 $3", {{u"e/!?", u"e???"}, {u"sf:", u"sc+!!"}}},
      {u"$1 1. e4 e5 1-0", {{u"e/", u"e?"}}},
      {u"1. e4 e5 2. Nf3 Nc6 3. O-O", {{u"e/", u"e?"}, {u"sf:", u"sc+"}, {u"jj", u""}}},
      {u"1. e4 e5 2. Nf3 Nc6 3. 0-0-0+", {{u"e/", u"e?"}, {u"sf:", u"sc+"}, {u"jjj", u""}}},
      // Castling is no result in any form; other words with a "-" are, with their signs.
      {u"1. e4 e5 2. O-O!", {{u"e/", u"e?"}, {u"jj!", u""}}},
      {u"1. e4 e5 2.O-O-O+", {{u"e/", u"e?"}, {u"jjj", u""}}},
      {u"1. e4 e5 2. --", {{u"e/", u"e?"}}},
      {u"1. e4 e5 1-0 $1", {{u"e/", u"e?"}}},
      {u"1. e4 e5 2. Nf3 1-0 !", {{u"e/", u"e?"}, {u"sf:", u""}}},
      // A word made of a number alone stays a move number; a result behind it is not the last.
      {u"1. e4 e5 1-0 2.", {{u"e/", u"e?"}, {u",-0", u""}}},
      // Runs of spaces separate like one; a tab does not separate.
      {u"  1.  e4\te5   d4 ", {{u"e/\te?", u"d/"}}},
  };
  for (const MovetextCase& c : cases) {
    SCOPED_TRACE(std::string(c.movetext.begin(), c.movetext.end()));
    game::MoveList expected = testing::Moves(c.pairs);
    expected.SetFirstNumber(c.first_number);
    game::MoveList moves;
    ConvertMovetext(c.movetext, moves);
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(moves.FirstNumber(), c.first_number);
    // Words split over pieces give the same pairs; counting only keeps at most three, left
    // empty, which tell whether there is a pair and whether only one.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}}) {
      for (const bool keep_half_moves : {true, false}) {
        game::MoveList pieces;
        MoveListBuilder builder(pieces, keep_half_moves);
        for (std::size_t at = 0; at < c.movetext.size(); at += piece) {
          builder.Text(c.movetext.substr(at, piece));
        }
        builder.End();
        if (keep_half_moves) {
          EXPECT_EQ(pieces, expected);
          continue;
        }
        ASSERT_EQ(std::min<std::size_t>(pieces.size(), 2),
                  std::min<std::size_t>(c.pairs.size(), 2));
        ASSERT_LE(pieces.size(), 3U);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          EXPECT_TRUE(pieces.White(i).empty() && pieces.Black(i).empty());
        }
      }
    }
  }
}

TEST(ConvertMovetextTest, AppendsToTheGivenList) {
  game::MoveList moves = testing::Moves({{u"a", u"b"}});
  ConvertMovetext(u"e4", moves);
  EXPECT_EQ(moves, testing::Moves({{u"a", u"b"}, {u"e/", u""}}));
}

}  // namespace
}  // namespace pgn2dots::braille
