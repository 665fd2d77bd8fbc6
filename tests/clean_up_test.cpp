#include "reader/clean_up.h"

#include <gtest/gtest.h>

#include <string>

#include "clean_in_pieces.h"

namespace pgn2dots::reader {
namespace {

/// The cleaned lines of a text fed in pieces of `piece` units; never an empty piece.
std::u16string Clean(std::u16string_view text, std::size_t piece) {
  const fakes::CleanedText cleaned = fakes::CleanInPieces(text, piece);
  EXPECT_EQ(cleaned.empty_pieces, 0u);
  return cleaned.lines;
}

struct Case {
  std::u16string_view text;
  std::u16string_view cleaned;  // lines, each followed by "\n"
};

TEST(CleanUpTest, RemovesCommentsGroupsStarsAndHashes) {
  const Case cases[] = {
      {u"e4 {good move} e5", u"e4  e5\n"},
      // Spaces before a comment stay only when something written follows it on the line.
      {u"e4 {a} \ne5 {b} *\nd4 {c}  #x\nf4 {d} g4", u"e4\ne5\nd4   x\nf4  g4\n"},
      {u"{a {b} c} e4", u"c} e4\n"},  // braces do not nest
      {u"e4 } e5 {x} d5", u"e4 } e5 {x} d5\n"},
      {u"{a} } {b}", u"} {b}\n"},
      {u"1. e4 (1. d4 (1. c4) d5) e5", u"1. e4  e5\n"},
      {u"a) b (c) d", u"a) b  d\n"},
      {u"x (a (b) c", u"x (a (b) c\n"},
      {u"Qh7#", u"Qh7\n"},
      // A comment over several lines joins the text around it into one line.
      {u"e4 {a\nb} e5\nd4", u"e4  e5\nd4\n"},
      {u"e4 {x\ne5", u"e4 {x\ne5\n"},
      {u"[Event \"Open (Gruppe A)\"]", u"[Event \"Open \"]\n"},
      {u"[Event \"a{b\"]\n[Site \"x\"]\n1. e4 } e5", u"[Event \"a e5\n"},
      {u"1. e4 *\n*\n", u"1. e4\n"},
      {u"[Result \"*\"]", u"[Result ?]\n"},
      {u" \t \n\tx y\t\n", u"x y\n"},
      // Blanks of every kind, mixed, stay inside a line and go at its ends.
      {u"\t a \t\x01 \x1f\tb \t \x1f\n\x1f\t c", u"a \t\x01 \x1f\tb\nc\n"},
      {u"e4 \t {x}\t  e5 \t{y} \t\nd4\t {z}", u"e4 \t \t  e5\nd4\n"},
      {u"e4\t {x\n} \t\t(y) \t*#\te5", u"e4\t  \t\t \t\te5\n"},
      {u"\"#*\" \"**\" \"*\"*\"", u"\"\" \"\" ?\"\n"},
      // "\"*\"" is found left to right, never overlapping, and the quotes around it stay.
      {u"\"*\"*\"*\"", u"??\n"},
      {u"\"\"*\"\"", u"\"?\"\n"},
      {u"x#y##", u"xy\n"},
      {u"a\"", u"a\"\n"},
      {u"a\"*", u"a\"\n"},
      // What comments and groups leave decides: "\"*\"" may stand apart in the file.
      {u"a \"{x}*\" b \"(y)*\" c \"\"*\"", u"a ? b ? c \"?\n"},
      {u"1. e4 ((a) (b (c))) e5 ((((x) y)) z) d4", u"1. e4  e5  d4\n"},
      // Once a pass has ended, its characters are plain to the passes behind it.
      {u"e4 } \"{*\" (a) \"*\"", u"e4 } \"{\"  ?\n"},
      // A "{" or "(" left open keeps everything behind it, also what the other would remove.
      {u"( a { b", u"( a { b\n"},
      {u"{ a ( b", u"{ a ( b\n"},
      {u"( x { y ) z", u"z\n"},
      {u"a (b { c ) d } e) f", u"a  f\n"},
      {u"a (b { c ) d", u"a  d\n"},
      {u"a (b) (c { d\ne", u"a  (c { d\ne\n"},
      {u"", u""},
      {u"\n\n  \n", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Clean(c.text, c.text.size() + 1), c.cleaned);
    EXPECT_EQ(Clean(c.text, 1), c.cleaned);
  }
}

TEST(CleanUpTest, KeepsLongRunsOfBlanksInsideALine) {
  // Runs of lengths around 128 and 16384, where the length of a held run takes one more byte,
  // each of another blank than the one before it, then two blanks in turn: the held blanks
  // outgrow a line piece.
  std::u16string mixed;
  const std::size_t lengths[] = {1,     2,     3,     127,   128, 129, 16383, 16384,
                                 16385, 65535, 65536, 70000, 1,   1,   2};
  const char16_t kinds[] = {u' ', u'\t', u'\x01', u'\x1f'};
  for (std::size_t i = 0; i < std::size(lengths); ++i) mixed.append(lengths[i], kinds[i % 4]);
  for (int i = 0; i < 40000; ++i) mixed.append(u" \t");
  const std::u16string blank_runs[] = {
      std::u16string(200000, u' ') + u"\t\t" + std::u16string(70000, u' '),
      mixed,
  };
  for (const std::u16string& blanks : blank_runs) {
    // Held, let go, held again and dropped at the line's end, on two lines.
    const std::u16string text = u"a" + blanks + u"b" + blanks + u"c" + blanks + u"\n" + blanks +
                                u"d" + blanks + u"e" + blanks;
    const std::u16string cleaned = u"a" + blanks + u"b" + blanks + u"c\nd" + blanks + u"e\n";
    for (const std::size_t piece : {std::size_t{1} << 22, std::size_t{7777}, std::size_t{1}}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Clean(text, piece), cleaned);
    }
  }
}

TEST(RemoveVariantsTest, RemovesOutermostBalancedGroups) {
  const Case cases[] = {
      {u"1. e4 (1. d4 (1. c4) d5) e5", u"1. e4  e5"},
      {u"a) b (c) d", u"a) b  d"},
      {u"x (a (b) c", u"x (a (b) c"},
      {u"a (b\r\nc) d", u"a  d"},
      {u"(a)(b)c((d)", u"c((d)"},
      {u"a) (b (c) d", u"a) (b (c) d"},
      {u"(a)(", u"("},
      {u"{(x)}", u"{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(RemoveVariants(c.text), c.cleaned);
  }
}

}  // namespace
}  // namespace pgn2dots::reader
