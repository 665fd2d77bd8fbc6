#include "writer/braille_cells.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace pgn2dots::writer {
namespace {

/// The cell of dots written as Braille readers do: "2356" is dots 2, 3, 5 and 6; "" no dots.
BrailleCell Dots(std::string_view dots) {
  BrailleCell cell = 0;
  for (const char dot : dots) cell = static_cast<BrailleCell>(cell | 1 << (dot - '1'));
  return cell;
}

/// The dots of a cell as Braille readers write them: "2356"; "" for no dots.
std::string DotsOf(BrailleCell cell) {
  std::string dots;
  for (int dot = 0; dot < 8; ++dot) {
    if (cell >> dot & 1) dots += static_cast<char>('1' + dot);
  }
  return dots;
}

/// "U+00E4".
std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

struct Case {
  char32_t c;
  std::string_view dots;
};

template <std::size_t N>
void ExpectCells(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePoint(c.c));
    EXPECT_EQ(DotsOf(CellOf(c.c)), c.dots);
  }
}

TEST(BrailleCellsTest, NotationSignsTakeTheirEurobrailleCells) {
  const Case cases[] = {
      // The lowered digits 1 to 0.
      {U',', "2"},
      {U';', "23"},
      {U':', "25"},
      {U'/', "256"},
      {U'?', "26"},
      {U'+', "235"},
      {U'=', "2356"},
      {U'(', "236"},
      {U'*', "35"},
      {U')', "356"},
      // The other signs of the notation.
      {U'<', "56"},
      {U'>', "45"},
      {U'_', "456"},
      {U'"', "4"},
      {U'j', "245"},
      {U'{', "12356"},
      {U'$', "46"},
      {U'}', "23456"},
      {U'!', "5"},
      {U' ', ""},
      // Letters and digits.
      {U'a', "1"},
      {U'h', "125"},
      {U'w', "2456"},
      {U'1', "16"},
      {U'0', "346"},
  };
  ExpectCells(cases);
}

TEST(BrailleCellsTest, OtherCharactersTakeTheirComputerBrailleCells) {
  const Case cases[] = {
      {U'A', "17"},
      {U'K', "137"},
      {U'Z', "13567"},
      {U'@', "3457"},
      {U'[', "123567"},
      {U'\u00A0', "7"},  // no-break space
      {U'Ä', "567"},
      {U'ö', "2468"},
      {U'ü', "12568"},
      {U'ß', "34568"},
      {U'é', "1234568"},
      {U'ł', "1568"},  // above U+00FF: the sorted list
      {U'Š', "678"},
      {U'€', "457"},
      {U'\u2013', "36"},  // en dash: the first of its two definitions counts
      {U'\u2019', "6"},   // right single quotation mark: likewise
      {U'\u2801', "1"},   // the Braille patterns stand for themselves
      {U'\u28FF', "12345678"},
  };
  ExpectCells(cases);
}

TEST(BrailleCellsTest, TheSixDotTableComesFirst) {
  // "_" is dots 456 in Eurobraille and 4567 in computer Braille.
  EXPECT_EQ(DotsOf(CellOf(U'_')), "456");
}

TEST(BrailleCellsTest, UnknownCharactersTakeTheCellOfTheQuestionMark) {
  const char32_t unknown[] = {
      U'Ж',      U'\u0114',  // between two code points the tables know
      U'\u8723',             // above the last one
      U'\uFFFF', U'\U0001F600', U'\U0010FFFF', 0xD800, 0x110000,
  };
  for (const char32_t c : unknown) {
    SCOPED_TRACE(CodePoint(c));
    EXPECT_EQ(DotsOf(CellOf(c)), "26");
  }
}

TEST(BrailleCellsTest, BrfCharactersDropDots7And8) {
  struct BrfCase {
    std::string_view dots;
    char expected;
  };
  const BrfCase cases[] = {
      {"", ' '},   {"1", 'A'},    {"2", '1'},    {"26", '5'},       {"456", '_'},
      {"4", '@'},  {"5", '"'},    {"1346", 'X'}, {"1256", '\\'},    {"123456", '='},
      {"17", 'A'}, {"4567", '_'}, {"78", ' '},   {"12345678", '='},
  };
  for (const BrfCase& c : cases) {
    SCOPED_TRACE(c.dots);
    EXPECT_EQ(BrfChar(Dots(c.dots)), c.expected);
  }
}

}  // namespace
}  // namespace pgn2dots::writer
