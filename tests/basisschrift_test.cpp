#include "writer/basisschrift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pgn2dots::writer {
namespace {

/// A header text in BRF as AppendBasisschrift writes it: a breaking blank as a space.
std::string Basisschrift(std::u32string_view text) {
  std::vector<BrailleCell> cells;
  AppendBasisschrift(text, cells);
  std::string brf;
  for (const BrailleCell cell : cells) brf.push_back(cell == kBreakingBlank ? ' ' : BrfChar(cell));
  return brf;
}

// What lou_translate --forward en-us-brf.dis,de-g0.utb writes for these texts (the whole check
// against liblouis is tests/braille_cells/check_against_liblouis.py; this one runs without it).
TEST(BasisschriftTest, HeaderTextsAsLiblouisWritesThem) {
  const struct {
    std::u32string text;
    std::string brf;
  } cases[] = {
      // Numbers with the number sign, one code with the page numbers; a to j behind a digit
      // with dot 6.
      {U"B\u00E4cker 9 \u00F6 8 \u00FC", "B>CKER #I [ #H \\"},
      {U"Runde 3a, 2019.03.12", "RUNDE #C,A1 #BJAI'JC'AB"},
      {U"1-0", "#A-#J"},
      {U"1/2", "#A\"1#B"},
      // Marks by their neighbours: a parenthesis behind a digit, quotation marks opening and
      // closing, the dash between players, "(?" joined.
      {U"J\u00F6rg (1989) \"\u00C9va\" Open!", "J[RG 7#AIHI,7 8@EVA0 OPEN6"},
      {U"M\u00FCller (1875) - Wei\u00DF [C54]", "M\\LLER 7#AHGE,7 ,- WEI! ,7C#ED,,7"},
      {U"K\u00F6ln (?), 2021.??.??", "K[LN 7,571 #BJBA'55'55"},
      {U"O'Neil", "O,NEIL"},
      // A web address in computer Braille.
      {U"https://lichess.org/aB3dE", ",.HTTPS344LICHESS'ORG4AB%,DE"},
      // A character the table does not know: the cell of "?".
      {U"a\u4E00b", "A5B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brf);
    EXPECT_EQ(Basisschrift(c.text), c.brf);
  }
}

// A no-break space is a blank cell of its own, a space a blank where a line may break.
TEST(BasisschriftTest, OnlyASpaceBreaksALine) {
  std::vector<BrailleCell> cells;
  AppendBasisschrift(U"a b\u00A0c", cells);
  EXPECT_EQ(cells, (std::vector<BrailleCell>{0x01, kBreakingBlank, 0x03, 0x00, 0x09}));
}

}  // namespace
}  // namespace pgn2dots::writer
