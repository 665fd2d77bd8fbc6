#include "braille/convert_movetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "braille/word_shape.h"
#include "game_equality.h"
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

/// Words through the move conversion the program runs: the last Braille half-move they give, or
/// "" when they take no move's place.
std::u16string HalfMove(std::u16string_view words) {
  game::MoveList moves;
  MoveListBuilder builder(moves);
  builder.Text(words);
  builder.End();
  if (moves.empty()) return u"";
  const std::size_t last = moves.size() - 1;
  return std::u16string(moves.Black(last).empty() ? moves.White(last) : moves.Black(last));
}

struct WordCase {
  std::u16string_view word;
  std::u16string_view half_move;
};

TEST(HalfMoveTest, SingleWords) {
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
      // Annotations append their signs to the half-move before them.
      {u"e4 $1", u"e/!"},
      {u"e4 $6", u"e/?!"},
      {u"e4 $14", u"e/"},
      {u"e4 $146", u"e/"},
      {u"e4 !?", u"e/!?"},
      {u"e4 12.!", u"e/!"},
      {u"$1", u""},
      {u"12.", u""},
      {u"e4++", u">e/"},
      {u"Kxe2", u"k<e;"},
      {u"d8=N", u"d(\"s"},
      // "=" without a piece: the promotion sign stands alone, never a U+0000.
      {u"e8=", u"e(\""},
      {u"xe8=+", u"_e(\""},
      // Mate reads as check: a "#" at the end of the move, before its annotation signs.
      {u"Rh8#", u"t>h("},
      {u"Qxf7#", u"n_f="},
      {u"Qxf7#!", u"n_f=!"},
      {u"e8=Q#", u">e(\"n"},
      {u"bxa8=Q#", u"b_a(\"n"},
      {u"exd8Q#", u"e_d(\"n"},
      {u"O-O#", u"jj"},
      {u"O-O-O#!?", u"jjj!?"},
      {u"0-0#", u"jj"},
      {u"Rh8+#", u"t>h("},
      {u"Qh7##", u"n>h="},  // a "#" elsewhere goes
      {u"R#h8", u"th("},
      // En passant behind the square goes.
      {u"exd6ep", u"e<d+"},
      {u"exd6e.p.", u"e<d+"},
      {u"exd6e.p.+", u"e_d+"},
      {u"exd6e.p.#", u"e_d+"},
      {u"exd6ep!", u"e<d+!"},
      // German piece letters and figurines; a pawn's figurine goes.
      {u"Dxd4", u"n<d/"},
      {u"Tfe1", u"tfe,"},
      {u"Lb5", u"lb?"},
      {u"Sf3", u"sf:"},
      {u"e8=D", u"e(\"n"},
      {u"b1S", u"b,\"s"},
      {u"\u2658f3", u"sf:"},
      {u"\u265Ec6", u"sc+"},
      {u"\u2654e2", u"ke;"},
      {u"\u265Bxd4", u"n<d/"},
      {u"\u2656h8#", u"t>h("},
      {u"\u2657b5", u"lb?"},
      {u"e8=\u2655", u"e(\"n"},
      {u"\u2659e4", u"e/"},
      {u"\u265Fexd5", u"e<d?"},
      // Null moves are written as they stand.
      {u"--", u"--"},
      {u"Z0", u"Z0"},
      // Words that are no move give nothing.
      {u"0-O", u""},
      {u"++", u""},
      {u"$", u""},
      {u"$1a", u""},
      {u"x", u""},
      {u"x+", u""},
      {u"=", u""},
      {u"+/-", u""},
      {u"1-0", u""},
      {u"e.p.", u""},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    const std::u16string out = HalfMove(c.word);
    EXPECT_EQ(out, c.half_move);
    EXPECT_EQ(out.find(u'\0'), std::u16string::npos);
  }
}

TEST(HalfMoveTest, EachRankAsItsBrailleDigit) {
  const WordCase cases[] = {
      {u"a1", u"a,"}, {u"b2", u"b;"}, {u"c3", u"c:"}, {u"d4", u"d/"},
      {u"e5", u"e?"}, {u"f6", u"f+"}, {u"g7", u"g="}, {u"h8", u"h("},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(HalfMove(c.word), c.half_move);
  }
}

TEST(NumberToBrailleTest, WritesZeroWithItsSign) {
  const struct {
    std::uint64_t number;
    std::u16string_view braille;
  } cases[] = {
      {1, u","},   {9, u"*"},     {10, u",)"},
      {20, u";)"}, {105, u",)?"}, {UINT64_MAX, u",(//+=//)=:=)*??,+,?"},
  };
  for (const auto& c : cases) {
    char16_t digits[20];
    EXPECT_EQ(std::u16string_view(digits, support::NumberToBraille(c.number, digits)), c.braille);
  }
}

TEST(ClassifyWordTest, OnlyMovesTakeAPlace) {
  const std::u16string signs(40, u'!');
  const struct {
    std::u16string word;
    WordKind kind;
  } cases[] = {
      {u"e4", WordKind::kMove},
      {u"Nf3+!", WordKind::kMove},
      {u"12.Nf3", WordKind::kMove},
      {u"O-O-O#", WordKind::kMove},
      {u"0-0", WordKind::kMove},
      {u"--", WordKind::kMove},
      {u"Z0", WordKind::kMove},
      {u"exd6e.p.", WordKind::kMove},
      {u"\u2658f3", WordKind::kMove},
      {u"12.", WordKind::kMoveNumber},
      {u"12...", WordKind::kMoveNumber},
      {u"...", WordKind::kMoveNumber},
      {u"e.p.", WordKind::kMoveNumber},
      {u"1858.", WordKind::kMoveNumber},
      {u"$1", WordKind::kAnnotation},
      {u"$146", WordKind::kAnnotation},
      {u"!?", WordKind::kAnnotation},
      {u"12.!", WordKind::kAnnotation},
      {u"1-0", WordKind::kResult},
      {u"0-1", WordKind::kResult},
      {u"1/2-1/2", WordKind::kResult},
      {u"\u00BD-\u00BD", WordKind::kResult},
      {u"1/2", WordKind::kResult},
      {u"\u00BD", WordKind::kResult},
      {u"1-0!", WordKind::kResult},
      {u"*", WordKind::kNone},
      {u"+=", WordKind::kNone},
      {u"=+", WordKind::kNone},
      {u"+/-", WordKind::kNone},
      {u"-/+", WordKind::kNone},
      {u"+-", WordKind::kNone},
      {u"-+", WordKind::kNone},
      {u"=", WordKind::kNone},
      {u"\u00B1", WordKind::kNone},
      {u"\u2213", WordKind::kNone},
      {u"\u221E", WordKind::kNone},
      {u"TN", WordKind::kNone},
      {u"N", WordKind::kNone},
      {u"D", WordKind::kNone},
      {u"ep", WordKind::kNone},
      {u"sixteenth", WordKind::kNone},
      {u"game:", WordKind::kNone},
      {u"a9", WordKind::kNone},
      {u"i5", WordKind::kNone},
      {u"0-O", WordKind::kNone},
      {u"1-0-1", WordKind::kNone},
      {u"$", WordKind::kNone},
      // Longer than a head: only a square makes a move.
      {std::u16string(40, u'a') + u"1", WordKind::kMove},
      {std::u16string(30, u'a') + u"d6e.p.", WordKind::kMove},
      {std::u16string(u"12.").append(40, u'x').append(u"e4"), WordKind::kMove},
      {std::u16string(u"12.").append(40, u'a').append(u"."), WordKind::kMoveNumber},
      {std::u16string(40, u'.'), WordKind::kMoveNumber},
      {std::u16string(u"$").append(40, u'1'), WordKind::kAnnotation},
      {signs, WordKind::kAnnotation},
      {std::u16string(u"12.").append(signs), WordKind::kAnnotation},
      {std::u16string(u"O-O").append(signs), WordKind::kNone},
      {std::u16string(u"1-0").append(signs), WordKind::kNone},
      {std::u16string(40, u'1'), WordKind::kNone},
      {std::u16string(40, u'x'), WordKind::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    EXPECT_EQ(ClassifyWord(c.word).kind, c.kind);
    // Read in pieces, streaming, the word is what it is whole.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, c.word.size()}) {
      WordShape shape;
      for (std::size_t at = 0; at < c.word.size(); at += piece) {
        const std::size_t end = std::min(at + piece, c.word.size());
        shape.Add(c.word.data() + at, c.word.data() + end);
      }
      EXPECT_EQ(shape.Kind(), c.kind) << "pieces of " << piece;
    }
  }
}

struct MovetextCase {
  std::u16string_view movetext;
  std::vector<testing::MovePair> pairs;
  std::uint64_t first_number = 1;
  std::u16string_view result = u"";  // MoveListBuilder::Result()
};

/// What the position a movetext starts from says (MoveListBuilder::StartFrom).
struct Start {
  bool black_to_move = false;
  std::uint64_t move_number = 0;
};

/// Converts a movetext from `start`, whole and in pieces of 1 and 3 units, and counting only,
/// as the deciding pass does: the same pairs and result each time; counting gives as many pairs,
/// left empty, and no result.
void ExpectMovetext(const MovetextCase& c, Start start = {}) {
  SCOPED_TRACE(std::string(c.movetext.begin(), c.movetext.end()));
  game::MoveList expected = testing::Moves(c.pairs);
  expected.SetFirstNumber(c.first_number);
  for (const std::size_t piece : {c.movetext.size() + 1, std::size_t{1}, std::size_t{3}}) {
    for (const bool keep_half_moves : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "pieces of " << piece << (keep_half_moves ? "" : ", counted"));
      game::MoveList moves;
      MoveListBuilder builder(moves, keep_half_moves);
      builder.StartFrom(start.black_to_move, start.move_number);
      for (std::size_t at = 0; at < c.movetext.size(); at += piece) {
        builder.Text(c.movetext.substr(at, piece));
      }
      builder.End();
      if (keep_half_moves) {
        EXPECT_EQ(moves, expected);
        EXPECT_EQ(moves.FirstNumber(), c.first_number);
        EXPECT_EQ(builder.Result(), c.result);
        continue;
      }
      // Counting keeps at most three pairs: enough to tell whether the game has any.
      EXPECT_EQ(moves.size(), std::min<std::size_t>(c.pairs.size(), 3));
      for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_TRUE(moves.White(i).empty() && moves.Black(i).empty());
      }
      EXPECT_TRUE(builder.Result().empty());
    }
  }
}

TEST(ConvertMovetextTest, WholeMovetexts) {
  const MovetextCase cases[] = {
      {u"1. e4 e5 2. Nf3 Nc6 1-0", {{u"e/", u"e?"}, {u"sf:", u"sc+"}}, 1, u"1-0"},
      {u"1. e4 e5 2. Nf3", {{u"e/", u"e?"}, {u"sf:", u""}}},
      // A game that begins with black's move: "..." stands for white's.
      {u"1... e5 2. Nf3 Nc6 0-1", {{u"...", u"e?"}, {u"sf:", u"sc+"}}, 1, u"0-1"},
      {u"1-0", {}, 1, u"1-0"},
      {u"1. 2. 3...", {}},
      {u"", {}},
      {u"1. O-O O-O-O 2. a3 1/2-1/2", {{u"jj", u"jjj"}, {u"a:", u""}}, 1, u"1/2"},
      // NAGs and lone signs join the half-move before them, white's or black's.
      {u"1. e4 $1 e5", {{u"e/!", u"e?"}}},
      {u"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0",
       {{u"e/", u"e?"}, {u"sf:", u"sc+"}, {u"lb?", u"a+"}},
       1,
       u"1-0"},
      {u"1.e4 e5 2.Nf3 $1 Nc6 $2 3.Bb5 $14 a6 1/2-1/2",
       {{u"e/", u"e?"}, {u"sf:!", u"sc+?"}, {u"lb?", u"a+"}},
       1,
       u"1/2"},
      {u"1...e5 2.Nf3 Nc6 0-1", {{u"...", u"e?"}, {u"sf:", u"sc+"}}, 1, u"0-1"},
      {u"4. ...Be7 5.a8Q+ Kh7 1-0", {{u"...", u"le="}, {u">a(\"n", u"kh="}}, 4, u"1-0"},
      // Studies and puzzles: the pairs are numbered from the first move number.
      {u"20... Rc7 21. b4 Rxb7", {{u"...", u"tc="}, {u"b/", u"t<b="}}, 20},
      {u"20...Rc7 21.b4", {{u"...", u"tc="}, {u"b/", u""}}, 20},
      {u"20. ... Rc7 21. b4", {{u"...", u"tc="}, {u"b/", u""}}, 20},
      {u"... Rc7 b4", {{u"...", u"tc="}, {u"b/", u""}}},
      {u"20. Rc7 b4", {{u"tc=", u"b/"}}, 20},
      {u"20.Rc7 b4 21. a3", {{u"tc=", u"b/"}, {u"a:", u""}}, 20},
      {u"$2 12... Kf8 13. Qh5", {{u"...", u"kf("}, {u"nh?", u""}}, 12},
      {u"5. Nh3++ Kf8", {{u"s>h:", u"kf("}}, 5},
      {u"20... 0-1", {}, 20, u"0-1"},
      {u"20... Rc7 0-1", {{u"...", u"tc="}}, 20, u"0-1"},
      {u"0. e4", {{u"e/", u""}}},
      {u"12345678901. e4", {{u"e/", u""}}},
      // Only the first move number counts; the dots of the last one before the first move.
      {u"7. 8... d5 9. c4", {{u"...", u"d?"}, {u"c/", u""}}, 7},
      {u"1. e4 !? e5 ?? 2. Nf3 $146 Nc6 $3", {{u"e/!?", u"e???"}, {u"sf:", u"sc+!!"}}},
      {u"$1 1. e4 e5 1-0", {{u"e/", u"e?"}}, 1, u"1-0"},
      {u"1. e4 e5 2. Nf3 Nc6 3. 0-0-0+", {{u"e/", u"e?"}, {u"sf:", u"sc+"}, {u"jjj", u""}}},
      {u"1. e4 e5 2. O-O!", {{u"e/", u"e?"}, {u"jj!", u""}}},
      // Runs of spaces separate like one; a tab is the clean-up's to turn into a space.
      {u"  1.  e4\te5   d4 ", {{u"e/\te?", u"d/"}}},
      // Results take no place: the last one with no move behind it is the game's, "1/2-1/2" as
      // "1/2"; old collections end a draw with "1/2" or "\u00bd".
      {u"1. e4 e5 2. Nf3 1/2", {{u"e/", u"e?"}, {u"sf:", u""}}, 1, u"1/2"},
      {u"1. e4 e5 \u00bd", {{u"e/", u"e?"}}, 1, u"\u00bd"},
      {u"1. e4 e5 \u00bd-\u00bd", {{u"e/", u"e?"}}, 1, u"\u00bd-\u00bd"},
      {u"1. e4 1/2 e5", {{u"e/", u"e?"}}},
      {u"1. e4 e5 2. Nf3 1-0 Nc6", {{u"e/", u"e?"}, {u"sf:", u"sc+"}}},
      {u"1. e4 e5 1-0 $1", {{u"e/", u"e?!"}}, 1, u"1-0"},
      {u"1. e4 e5 2. Nf3 1-0 !", {{u"e/", u"e?"}, {u"sf:!", u""}}, 1, u"1-0"},
      {u"1. e4 e5 1-0 2.", {{u"e/", u"e?"}}, 1, u"1-0"},
      {u"1. e4 *", {{u"e/", u""}}},
      // Null moves are moves, also as the last word.
      {u"1. e4 e5 2. --", {{u"e/", u"e?"}, {u"--", u""}}},
      {u"1. e4 e5 2. Z0 Nf6", {{u"e/", u"e?"}, {u"Z0", u"sf+"}}},
      // Mate reads as check.
      {u"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0",
       {{u"e/", u"e?"}, {u"nh?", u"sc+"}, {u"lc/", u"sf+"}, {u"n_f=", u""}},
       1,
       u"1-0"},
      // Evaluations, novelty and diagram marks take no place, alone and amid moves.
      {u"+= =+ +/- -/+ +- -+ = \u00B1 \u2213 \u221E TN N D", {}},
      {u"1. e4 += e5 =+ 2. Nf3 +/- Nc6 -/+ 3. Bb5 +- a6 -+ 4. Ba4 = Nf6 \u00B1 5. O-O \u2213 "
       u"Be7 \u221E 6. Re1 TN b5 N 7. Bb3 D d6",
       {{u"e/", u"e?"},
        {u"sf:", u"sc+"},
        {u"lb?", u"a+"},
        {u"la/", u"sf+"},
        {u"jj", u"le="},
        {u"te,", u"b?"},
        {u"lb:", u"d+"}}},
      // En passant, glued or apart.
      {u"5. exd6 e.p. Nf6", {{u"e<d+", u"sf+"}}, 5},
      {u"5. exd6ep Nf6 6. exf7e.p.+ Kxf7", {{u"e<d+", u"sf+"}, {u"e_f=", u"k<f="}}, 5},
      {u"5. exd6 ep Nf6", {{u"e<d+", u"sf+"}}, 5},
      // German piece letters and figurines.
      {u"1. Sf3 Sf6 2. Dxd4 Tfe1 3. Lb5 e1=D",
       {{u"sf:", u"sf+"}, {u"n<d/", u"tfe,"}, {u"lb?", u"e,\"n"}}},
      {u"1. \u2658f3 \u265Ec6 2. \u2659e4 \u265A"
       u"e7",
       {{u"sf:", u"sc+"}, {u"e/", u"ke="}}},
      // Prose between moves takes no place.
      {u"The sixteenth game: 1. e4 e5 was played in 1858.", {{u"e/", u"e?"}}},
  };
  for (const MovetextCase& c : cases) {
    ExpectMovetext(c);
  }
}

TEST(ConvertMovetextTest, StartsWhereThePositionSays) {
  const struct {
    Start start;
    MovetextCase movetext;
  } cases[] = {
      // Without a move number the pairs are numbered from the position's; without dots black
      // to move makes the first move black's, with "..." for white's.
      {{true, 31}, {u"Ra1# 0-1", {{u"...", u"t>a,"}}, 31, u"0-1"}},
      {{true, 31}, {u"Ra1+ Kh2 Rh1#", {{u"...", u"t>a,"}, {u"kh;", u"t>h,"}}, 31}},
      {{false, 5}, {u"Rh8# 1-0", {{u"t>h(", u""}}, 5, u"1-0"}},
      {{true, 0}, {u"Ra1 Kh2", {{u"...", u"ta,"}, {u"kh;", u""}}}},
      {{true, 31}, {u"", {}, 31}},
      {{true, 31}, {u"1-0", {}, 31, u"1-0"}},
      {{true, 31}, {u"$1 ! Ra1", {{u"...", u"ta,"}}, 31}},
      // A move number or dots in the movetext win.
      {{true, 31}, {u"31... Ra1#", {{u"...", u"t>a,"}}, 31}},
      {{true, 31}, {u"40. Kg2 Ra1", {{u"kg;", u"ta,"}}, 40}},
      {{true, 31}, {u"... Ra1 Kg2", {{u"...", u"ta,"}, {u"kg;", u""}}, 31}},
      {{false, 5}, {u"5... Ka7 6. Rh8#", {{u"...", u"ka="}, {u"t>h(", u""}}, 5}},
      {{false, 0}, {u"20. ... Ka7", {{u"...", u"ka="}}, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "black to move " << c.start.black_to_move << ", number "
                                      << c.start.move_number);
    ExpectMovetext(c.movetext, c.start);
  }
}

TEST(ConvertMovetextTest, TheNextMovetextStartsFromNoPosition) {
  game::MoveList moves;
  MoveListBuilder builder(moves);
  builder.StartFrom(true, 31);
  builder.Text(u"Ra1# 0-1");
  builder.End();
  builder.Text(u"e4 e5");
  builder.End();
  EXPECT_EQ(moves, [] {
    game::MoveList expected = testing::Moves({{u"...", u"t>a,"}, {u"e/", u"e?"}});
    expected.SetFirstNumber(31);
    return expected;
  }());
  EXPECT_TRUE(builder.Result().empty());
}

TEST(ConvertMovetextTest, TheResultIsTheResultAlone) {
  // Annotation signs and a glued move number are no part of the game's result.
  for (const std::u16string_view movetext :
       {u"1. e4 1-0!", u"1. e4 1-0?!", u"1. e4 2.1-0", u"1. e4 ...1-0"}) {
    SCOPED_TRACE(std::string(movetext.begin(), movetext.end()));
    game::MoveList moves;
    MoveListBuilder builder(moves);
    builder.Text(movetext);
    builder.End();
    EXPECT_EQ(builder.Result(), std::u16string_view(u"1-0"));
  }
}

TEST(ConvertMovetextTest, AppendsToTheGivenList) {
  game::MoveList moves = testing::Moves({{u"a", u"b"}});
  MoveListBuilder builder(moves);
  builder.Text(u"e4");
  builder.End();
  EXPECT_EQ(moves, testing::Moves({{u"a", u"b"}, {u"e/", u""}}));
}

}  // namespace
}  // namespace pgn2dots::braille
