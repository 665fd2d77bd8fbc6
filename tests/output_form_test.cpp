#include "writer/output_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pgn2dots::writer {
namespace {

std::string Unicode(std::u16string_view text) {
  std::string out;
  AppendUnicodeBraille(text, out);
  return out;
}

TEST(UnicodeBrailleTest, EachCharacterAsThePatternOfItsCell) {
  // a is dot 1, "," dot 2 (the lowered 1), "j" dots 245, "A" dots 17 (8-dot computer Braille),
  // the space no dot; an unknown character and a pair of surrogates give the cell of "?" (26).
  EXPECT_EQ(Unicode(u"a,j A\r\n"), "\u2801\u2802\u281A\u2800\u2841\r\n");
  EXPECT_EQ(Unicode(u"\u4E00\U0001F600"), "\u2822\u2822");
}

/// The lines the breaker makes of text, each without its CR LF.
std::vector<std::string> BrfLines(const std::vector<std::u16string>& pieces) {
  BrfLineBreaker breaker;
  std::string out;
  for (const std::u16string& piece : pieces) breaker.Add(piece, out);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find("\r\n", start);
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(BrfLineBreakerTest, LinesOfFortyCellsBrokenAtSpaces) {
  const std::u16string forty(40, u'a');
  const std::string FORTY(40, 'A');  // BRF writes the letters' cells as capitals
  const struct {
    std::u16string text;
    std::vector<std::string> lines;
  } cases[] = {
      {forty + u"\r\n", {FORTY}},
      // A half-move at the break goes to the next line whole; the space gives way.
      {std::u16string(38, u'a') + u" bc\r\n", {std::string(38, 'A'), "BC"}},
      {std::u16string(37, u'a') + u" bc\r\n", {std::string(37, 'A') + " BC"}},
      // A name longer than a line alone is cut into lines.
      {forty + u"bcdef\r\n", {FORTY, "BCDEF"}},
      {u"ab " + forty + u"bc de\r\n", {"AB", FORTY, "BC DE"}},
      // The empty line between games stays; spaces at the end stay where they fit.
      {u"\r\n", {""}},
      {u"ab \r\n", {"AB "}},
      {u"  ab\r\n", {"  AB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(BrfLines({c.text}), c.lines);
  }
}

// A long move line, fed in pieces that cut its words: no line is longer than 40 cells, no word is
// cut, and the words come out in order.
TEST(BrfLineBreakerTest, ALongMoveLineInPieces) {
  // Letters only, whose BRF characters are the capitals: half-moves of one to five cells.
  std::u16string line = u"xy";
  std::string words = "XY";
  for (int pair = 1; pair <= 200; ++pair) {
    line += u" a bcde fg hijkl m";
    words += " A BCDE FG HIJKL M";
  }
  line += u"\r\n";
  std::vector<std::u16string> pieces;
  for (std::size_t at = 0; at < line.size(); at += 7) pieces.push_back(line.substr(at, 7));
  const std::vector<std::string> lines = BrfLines(pieces);
  std::string joined;
  for (const std::string& brf : lines) {
    EXPECT_LE(brf.size(), kBrfLineCells);
    EXPECT_FALSE(brf.empty());
    if (!joined.empty()) joined += ' ';
    joined += brf;
  }
  EXPECT_EQ(joined, words);
  EXPECT_GT(lines.size(), 80u);
}

TEST(BrfPagerTest, AFormFeedBeforeEachPageAfterTheFirst) {
  for (const std::size_t lines : {1, 25, 26, 50, 51, 80}) {
    SCOPED_TRACE(lines);
    BrfPager pager;
    std::string out;
    // In pieces that end in the middle of a line.
    std::string text;
    for (std::size_t i = 1; i <= lines; ++i)
      text.append("Z").append(std::to_string(i)).append("\r\n");
    for (std::size_t at = 0; at < text.size(); at += 5) pager.Add(text.substr(at, 5), out);
    std::string want;
    for (std::size_t i = 1; i <= lines; ++i) {
      if (i > 1 && (i - 1) % kBrfPageLines == 0) want += '\f';
      want.append("Z").append(std::to_string(i)).append("\r\n");
    }
    EXPECT_EQ(out, want);
  }
}

}  // namespace
}  // namespace pgn2dots::writer
