#include "reader/clean_up.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "clean_in_pieces.h"

namespace pgn2dots::reader {
namespace {

/// The cleaned lines of a text fed in pieces of `piece` units; never an empty piece.
std::u16string Clean(std::u16string_view text, std::size_t piece) {
  const fakes::CleanedText cleaned = fakes::CleanInPieces(text, piece);
  EXPECT_EQ(cleaned.empty_pieces, 0u);
  return cleaned.lines;
}

/// The text with every outermost balanced parenthesised group removed, nested groups included;
/// a ")" that closes nothing stays, and so does a "(" that is never closed, with all behind it.
/// Runs VariantFilter over the whole text, a second time from a "(" left open.
std::u16string RemoveVariants(std::u16string_view text) {
  std::u16string result;
  VariantFilter variants;
  std::size_t from = 0;
  for (;;) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (variants.Keep(text[i], i)) result.push_back(text[i]);
    }
    // "x (a (b) c": the group never closes; everything from its "(" on went, and now stays.
    const std::optional<std::uint64_t> open_group = variants.Rewind();
    if (!open_group) return result;
    from = static_cast<std::size_t>(*open_group);
  }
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
      // A "}" that closes nothing is text; the comments behind it go all the same.
      {u"e4 } e5 {x} d5", u"e4 } e5  d5\n"},
      {u"{a} } {b}", u"}\n"},
      {u"1. e4 (1. d4 (1. c4) d5) e5", u"1. e4  e5\n"},
      {u"a) b (c) d", u"a) b  d\n"},
      {u"x (a (b) c", u"x (a (b) c\n"},
      {u"Qh7#", u"Qh7\n"},
      // A comment over several lines joins the text around it into one line.
      {u"e4 {a\nb} e5\nd4", u"e4  e5\nd4\n"},
      {u"e4 {x\ne5", u"e4 {x\ne5\n"},
      // A tag line is header text: its braces and parentheses open and close nothing.
      {u"[Event \"Open (Gruppe A)\"]", u"[Event \"Open (Gruppe A)\"]\n"},
      {u"[Event \"a{b\"]\n[Site \"x\"]\n1. e4 {c} e5",
       u"[Event \"a{b\"]\n[Site \"x\"]\n1. e4  e5\n"},
      {u"[Site \"corr (FS\"]\n1. e4 (1. d4) e5", u"[Site \"corr (FS\"]\n1. e4  e5\n"},
      {u" \t[Round \"x) (y}\"]\n(a) b", u"[Round \"x) (y}\"]\nb\n"},
      // Inside a comment or group a tag line is comment text; one that a comment joins to the
      // line before it is no tag line to the groups.
      {u"e4 {x\n[Event \"(a\"]\n} e5", u"e4  e5\n"},
      {u"e4 (x\n[Event \"{a\"]\n) e5", u"e4  e5\n"},
      {u"e4 (x\n[Event \"a)\"] (y) z", u"e4 \"]  z\n"},
      {u"{c\n}[Event \"(a\"]", u"[Event \"(a\"]\n"},
      {u"e4 {c\n}[Event \"(a)\"]", u"e4 [Event \"\"]\n"},
      {u"x [Event \"(a)\"]", u"x [Event \"\"]\n"},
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

/// The clean-up as plain passes over the whole text, one after the other, each with its own
/// notion of a tag line: the model that the one streaming pass must match.
std::u16string CleanByPasses(std::u16string_view text) {
  // A line is a tag line when its first character above U+0020 is "[" and it began outside a
  // comment (or group).
  struct LineState {
    bool blank_so_far = true;
    bool tag = false;
    void See(char16_t c) {
      if (c == u'\n') {
        *this = LineState();
      } else if (blank_so_far && c > u' ') {
        blank_so_far = false;
        tag = c == u'[';
      }
    }
  };
  std::u16string uncommented;
  LineState line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    line.See(text[i]);
    if (text[i] == u'{' && !line.tag) {
      const std::size_t close = text.find(u'}', i + 1);
      if (close == std::u16string_view::npos) {
        uncommented.append(text.substr(i));  // never closed: it and all behind it stay
        break;
      }
      i = close;
      continue;
    }
    uncommented.push_back(text[i]);
  }
  std::u16string ungrouped;
  line = LineState();
  std::size_t depth = 0;
  std::size_t group_start = 0;
  for (std::size_t i = 0; i < uncommented.size(); ++i) {
    const char16_t c = uncommented[i];
    if (depth > 0) {
      if (c == u'(') ++depth;
      if (c == u')') --depth;
      continue;
    }
    line.See(c);
    if (c == u'(' && !line.tag) {
      depth = 1;
      group_start = i;
      continue;
    }
    ungrouped.push_back(c);
  }
  if (depth > 0) ungrouped.append(uncommented.substr(group_start));
  std::u16string starless;
  for (std::size_t i = 0; i < ungrouped.size(); ++i) {
    if (ungrouped.compare(i, 3, u"\"*\"") == 0) {
      starless.push_back(u'?');
      i += 2;
    } else if (ungrouped[i] != u'*' && ungrouped[i] != u'#') {
      starless.push_back(ungrouped[i]);
    }
  }
  std::u16string lines;
  for (std::size_t begin = 0; begin <= starless.size();) {
    std::size_t end = starless.find(u'\n', begin);
    if (end == std::u16string::npos) end = starless.size();
    std::size_t first = begin;
    std::size_t last = end;
    while (first < last && starless[first] <= u' ') ++first;
    while (last > first && starless[last - 1] <= u' ') --last;
    if (last > first) lines.append(starless, first, last - first).push_back(u'\n');
    begin = end + 1;
  }
  return lines;
}

TEST(CleanUpTest, MatchesThePassesOneAfterTheOtherOnRandomTexts) {
  // Texts of the characters that matter, in every order: comments and groups around and inside
  // tag lines, stray closers, quotes and stars, blanks before "[".
  constexpr std::u16string_view kAlphabet = u"{{}}(())[[\"\"*# \t\n\n\nae";
  std::mt19937 random(20261217);
  for (int round = 0; round < 20000; ++round) {
    std::u16string text(random() % 40, u' ');
    for (char16_t& c : text) c = kAlphabet[random() % kAlphabet.size()];
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const std::u16string expected = CleanByPasses(text);
    ASSERT_EQ(Clean(text, text.size() + 1), expected);
    ASSERT_EQ(Clean(text, 1), expected);
    ASSERT_EQ(Clean(text, 3), expected);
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
