#include "reader/clean_up.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "clean_in_pieces.h"

namespace pgn2dots::reader {
namespace {

/// The cleaned lines of a text fed in pieces of `piece` units; never an empty piece, never a line
/// ended without text.
std::u16string Clean(std::u16string_view text, std::size_t piece) {
  const fakes::CleanedText cleaned = fakes::CleanInPieces(text, piece);
  EXPECT_EQ(cleaned.empty_pieces, 0u);
  EXPECT_EQ(cleaned.lines_without_text, 0u);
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
  std::u16string_view cleaned;  // lines, each followed by "\n"; an empty line is "\n" alone
};

TEST(CleanUpTest, RemovesCommentsGroupsAndStars) {
  const Case cases[] = {
      {u"e4 {good move} e5", u"e4  e5\n"},
      // Spaces before a comment stay only when something written follows it on the line.
      {u"e4 {a} \ne5 {b} *\nd4 {c}  #x\nf4 {d} g4", u"e4\ne5\nd4   #x\nf4  g4\n"},
      {u"{a {b} c} e4", u"c} e4\n"},  // braces do not nest
      // A "}" that closes nothing is text; the comments behind it go all the same.
      {u"e4 } e5 {x} d5", u"e4 } e5  d5\n"},
      {u"{a} } {b}", u"}\n"},
      {u"1. e4 (1. d4 (1. c4) d5) e5", u"1. e4  e5\n"},
      {u"a) b (c) d", u"a) b  d\n"},
      {u"x (a (b) c", u"x (a (b) c\n"},
      // "#" is left to the move conversion, where it marks a mate.
      {u"Qh7#", u"Qh7#\n"},
      {u"x#y##", u"x#y##\n"},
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
      {u"[Result \"*\"]", u"[Result ?]\n"},
      {u"\"#*\" \"**\" \"*\"*\"", u"\"#\" \"\" ?\"\n"},
      // "\"*\"" is found left to right, never overlapping, and the quotes around it stay.
      {u"\"*\"*\"*\"", u"??\n"},
      {u"\"\"*\"\"", u"\"?\"\n"},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Clean(c.text, c.text.size() + 1), c.cleaned);
    EXPECT_EQ(Clean(c.text, 1), c.cleaned);
  }
}

TEST(CleanUpTest, LineCommentsEscapeLinesBlanksAndEmptyLines) {
  const Case cases[] = {
      // ";" comments to the end of its line, whose break stays; "{" and "}" in it mean nothing.
      {u"1. e4 ; best by test\ne5", u"1. e4\ne5\n"},
      {u"e4 ; x } y\ne5", u"e4\ne5\n"},
      {u"e4 ; {\ne5 }", u"e4\ne5 }\n"},
      // Inside a brace comment and in a tag a ";" is text.
      {u"e4 {a ; b\nc} e5", u"e4  e5\n"},
      {u"[Event \"a;b\"] ; c\ne4", u"[Event \"a;b\"]\ne4\n"},
      // In a group the ";" comment hides a ")": the group closes on the next line.
      {u"e4 (d4 ; x)\nd5) e5", u"e4  e5\n"},
      // "%" first on a line (blanks aside) makes an escape line; elsewhere it is text.
      {u"%escape (x\n1. e4", u"\n1. e4\n"},
      {u" \t%x {\ne4", u"\ne4\n"},
      {u"e4 %x", u"e4 %x\n"},
      {u"{c} %x", u"%x\n"},
      {u"e4 (x\n%y)\nz) e5", u"e4  e5\n"},
      // Behind a "{" that is never closed nothing is a comment any more.
      {u"e4 {x ; y\n%z", u"e4 {x ; y\n%z\n"},
      // Outside tags every blank, the wide spaces too, becomes a space; a line is trimmed.
      {u"\t a \t\x01 \x1f\tb \t \x1f\n\x1f\t c", u"a      b\nc\n"},
      {u"e4 \t {x}\t  e5 \t{y} \t\nd4\t {z}", u"e4      e5\nd4\n"},
      {u"e4\t {x\n} \t\t(y) \t*#\te5", u"e4       # e5\n"},
      {u"1.\u00A0e4\u2003e5\u3000\u202F\n\u205F\u200A2.\u2000Nf3", u"1. e4 e5\n2. Nf3\n"},
      // In a tag, blanks of every kind, "*" and "#" stay as they are.
      {u"[Event\t\"Knight\u00A0Fork #1*\"]", u"[Event\t\"Knight\u00A0Fork #1*\"]\n"},
      {u"[White \"ChessKid#4711\"] *#", u"[White \"ChessKid#4711\"]\n#\n"},
      // A line that is empty once cleaned is reported; the text's end makes no empty line.
      {u"1. e4 *\n*\n", u"1. e4\n\n"},
      {u" \t \n\tx y\t\n", u"\nx y\n"},
      {u"[Event \"E\"]\n\n{c}\n%x\n; y\n(z)\n1. e4\n", u"[Event \"E\"]\n\n\n\n\n\n1. e4\n"},
      {u"", u""},
      {u"\n\n  \n", u"\n\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Clean(c.text, c.text.size() + 1), c.cleaned);
    EXPECT_EQ(Clean(c.text, 1), c.cleaned);
  }
}

TEST(CleanUpTest, EachTagIsALineOfItsOwn) {
  const Case cases[] = {
      {u"[Event \"A\"][White \"B\"] 1. e4", u"[Event \"A\"]\n[White \"B\"]\n1. e4\n"},
      // Blanks behind a tag make no empty line.
      {u"  [Event \"A\"] \t [White \"B\"]  \n1. e4", u"[Event \"A\"]\n[White \"B\"]\n1. e4\n"},
      {u"[Event \"A\"] {c} *\n1. e4", u"[Event \"A\"]\n1. e4\n"},
      // Anything but a blank or "[" behind a tag begins movetext, to the end of the line.
      {u"[Event \"A\"] e4 [White \"B\"] (x) *", u"[Event \"A\"]\ne4 [White \"B\"]\n"},
      // A tag closes at the first "]" behind its second (or a later) quotation mark, blanks
      // aside, or at the first "]" while it has none.
      {u"[Event \"a]b\"] e4", u"[Event \"a]b\"]\ne4\n"},
      {u"[White \"\"Mephisto\"\"]e4", u"[White \"\"Mephisto\"\"]\ne4\n"},
      {u"[ Event \"x\" \t] e4", u"[ Event \"x\" \t]\ne4\n"},
      {u"[Event x] e4", u"[Event x]\ne4\n"},
      {u"[Event \"a\" b] e4 (x)", u"[Event \"a\" b] e4 (x)\n"},
      {u"[Event \"a (b\n1. e4 (c) e5", u"[Event \"a (b\n1. e4  e5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Clean(c.text, c.text.size() + 1), c.cleaned);
    EXPECT_EQ(Clean(c.text, 1), c.cleaned);
  }
}

TEST(CleanUpTest, ATagLeftOpenKeepsItsStarsUpToTheLineBreak) {
  // A quotation mark and a "*" wait to show whether they are "\"*\""; when a line break ends the
  // wait, they are still the open tag's text.
  const Case cases[] = {
      {u"[Event \"*\ne4", u"[Event \"*\ne4\n"},
      {u"[Event \"a\" \"*\ne4", u"[Event \"a\" \"*\ne4\n"},
      {u"[Event \"x *\ne4 *", u"[Event \"x *\ne4\n"},
      {u"[Event \"*", u"[Event \"*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Clean(c.text, c.text.size() + 1), c.cleaned);
    EXPECT_EQ(Clean(c.text, 1), c.cleaned);
  }
}

bool IsWideSpace(char16_t c) {
  return c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F' ||
         c == u'\u3000';
}

/// A pass's notion of the line it is in: a tag line begins with "[" (blanks and wide spaces
/// before it aside); each tag runs to the first "]" right behind (blanks aside) its second or a
/// later quotation mark, or to any "]" while it has none; behind a tag, blanks and "[" keep the
/// line a tag line, and anything else makes the rest of the line other text.
struct PassLine {
  enum class Kind { kStart, kTag, kBetweenTags, kOther };
  Kind kind = Kind::kStart;
  int quotes = 0;
  char16_t last_above_blank = 0;  // in the tag

  /// Moves on behind `c`; true when `c` closes a tag.
  bool See(char16_t c) {
    if (c == u'\n') {
      *this = PassLine();
      return false;
    }
    if (kind == Kind::kTag) {
      if (c == u']' && (quotes == 0 || (quotes >= 2 && last_above_blank == u'"'))) {
        kind = Kind::kBetweenTags;
        return true;
      }
      if (c == u'"') ++quotes;
      if (c > u' ' && !IsWideSpace(c)) last_above_blank = c;
    } else if ((kind == Kind::kStart || kind == Kind::kBetweenTags) && c > u' ' &&
               !IsWideSpace(c)) {
      kind = c == u'[' ? Kind::kTag : Kind::kOther;
      quotes = 0;
      last_above_blank = 0;
    }
    return false;
  }
  bool InTags() const { return kind == Kind::kTag || kind == Kind::kBetweenTags; }
};

/// The clean-up as plain passes over the whole text, one after the other, each with its own
/// notion of a tag line: the model that the one streaming pass must match. Lines as Clean gives
/// them, empty lines as "\n" alone.
std::u16string CleanByPasses(std::u16string_view text) {
  // Braces, ";" comments and "%" escape lines, outside tags; a "{" that is never closed keeps
  // itself and all behind it, where nothing is a comment any more.
  std::u16string uncommented;
  PassLine line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool line_start = line.kind == PassLine::Kind::kStart;
    line.See(c);
    if (!line.InTags()) {
      if (c == u'{') {
        const std::size_t close = text.find(u'}', i + 1);
        if (close == std::u16string_view::npos) {
          uncommented.append(text.substr(i));
          break;
        }
        i = close;
        line.kind = PassLine::Kind::kOther;
        continue;
      }
      if (c == u';' || (c == u'%' && line_start)) {
        const std::size_t line_break = text.find(u'\n', i);
        if (line_break == std::u16string_view::npos) break;
        i = line_break - 1;  // the line break stays
        continue;
      }
    }
    uncommented.push_back(c);
  }
  // Groups, outside tags.
  std::u16string ungrouped;
  line = PassLine();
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
    if (c == u'(' && !line.InTags()) {
      depth = 1;
      group_start = i;
      continue;
    }
    ungrouped.push_back(c);
  }
  if (depth > 0) ungrouped.append(uncommented.substr(group_start));
  // Which characters stand in tags, and which close one.
  struct Unit {
    char16_t c;
    bool in_tags;
    bool closes_tag;
  };
  std::vector<Unit> units;
  line = PassLine();
  for (const char16_t c : ungrouped) {
    const bool closes_tag = line.See(c);
    units.push_back({c, line.InTags(), closes_tag});
  }
  // "\"*\"" becomes "?" everywhere; outside tags "*" goes and every blank becomes a space.
  std::vector<Unit> starless;
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit unit = units[i];
    if (unit.c == u'"' && i + 2 < units.size() && units[i + 1].c == u'*' &&
        units[i + 2].c == u'"') {
      unit.c = u'?';
      i += 2;
    } else if (!unit.in_tags && unit.c == u'*') {
      continue;
    } else if (!unit.in_tags && unit.c != u'\n' && (unit.c <= u' ' || IsWideSpace(unit.c))) {
      unit.c = u' ';
    }
    starless.push_back(unit);
  }
  // Each tag, and the rest of its line, is a line of its own; lines are trimmed; a line of the
  // text that gives neither a tag nor text is an empty line, unless the text ends in it.
  std::u16string lines;
  std::u16string piece;
  bool line_had_tag = false;
  const auto end_piece = [&] {
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && piece[first] <= u' ') ++first;
    while (last > first && piece[last - 1] <= u' ') --last;
    const bool empty = first == last;
    if (!empty) lines.append(piece, first, last - first).push_back(u'\n');
    piece.clear();
    return empty;
  };
  for (const Unit& unit : starless) {
    if (unit.c == u'\n') {
      if (end_piece() && !line_had_tag) lines.push_back(u'\n');
      line_had_tag = false;
      continue;
    }
    piece.push_back(unit.c);
    if (unit.closes_tag) {
      end_piece();
      line_had_tag = true;
    }
  }
  end_piece();
  return lines;
}

TEST(CleanUpTest, MatchesThePassesOneAfterTheOtherOnRandomTexts) {
  // Texts of the characters that matter, in every order: comments and groups around and inside
  // tag lines, line comments and escape lines, stray closers, quotes and stars, blanks of every
  // kind before "[" and around "]".
  constexpr std::u16string_view kAlphabet =
      u"{{}}(())[[]]\"\"*#;% \t\u00A0\u2000\u2003\u3000\n\n\nae\u00FC\u2013";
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
  // outgrow a line piece. In a tag (a "[" that is never closed) they stay as they are; in
  // movetext each becomes a space.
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
    const std::u16string spaces(blanks.size(), u' ');
    // Held, let go, held again and dropped at the line's end, on two lines.
    const std::u16string text = u"[a" + blanks + u"b" + blanks + u"c" + blanks + u"\n" + blanks +
                                u"d" + blanks + u"e" + blanks;
    const std::u16string cleaned = u"[a" + blanks + u"b" + blanks + u"c\nd" + spaces + u"e\n";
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
