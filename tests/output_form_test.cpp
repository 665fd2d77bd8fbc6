#include "writer/output_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "move_lists.h"
#include "platform/platform.h"
#include "writer/braille_cells.h"
#include "writer/composed_characters.h"
#include "writer/game_encoder.h"

namespace pgn2dots::writer {
namespace {

std::string Unicode(const std::vector<std::u16string>& pieces) {
  UnicodeBrailleEncoder encoder;
  std::string out;
  for (const std::u16string& piece : pieces) encoder.Add(piece, out);
  return out;
}

TEST(UnicodeBrailleTest, EachCharacterAsThePatternOfItsCell) {
  // a is dot 1, "," dot 2 (the lowered 1), "j" dots 245, "A" dots 17 (8-dot computer Braille),
  // the space no dot; an unknown character and a pair of surrogates give the cell of "?" (26).
  EXPECT_EQ(Unicode({u"a,j A\r\n"}), "\u2801\u2802\u281A\u2800\u2841\r\n");
  EXPECT_EQ(Unicode({u"\u4E00\U0001F600\r\n"}), "\u2822\u2822\r\n");
  EXPECT_EQ(Unicode({u"=\r\n"}), "\u2836\r\n");
  // The cell of all eight dots, the last pattern, whose UTF-8 takes the top bits of the cell.
  char16_t all_dots = 1;
  while (all_dots < 0xD800 && CellOf(all_dots) != 0xFF) ++all_dots;
  ASSERT_LT(all_dots, 0xD800) << "no character has all eight dots";
  EXPECT_EQ(Unicode({std::u16string(1, all_dots) + u"\r\n"}), "\u28FF\r\n");
}

TEST(UnicodeBrailleTest, LettersWithCombiningMarksAsTheComposedLetter) {
  // "ü" is dots 12568 in computer Braille; "u" U+0308 is the same letter, also when the mark
  // comes in the next piece. A mark with no letter before it stays a character of its own.
  const std::string u_umlaut = "\u28B3";
  EXPECT_EQ(Unicode({u"\u00FC\r\n"}), u_umlaut + "\r\n");
  EXPECT_EQ(Unicode({u"u\u0308\r\n"}), u_umlaut + "\r\n");
  EXPECT_EQ(Unicode({u"u", u"\u0308", u"\r\n"}), u_umlaut + "\r\n");
  EXPECT_EQ(Unicode({u"\r\n\u0308"}), "\r\n\u2822");
}

/// The pages of a BRF file, each as its lines without their CR LF.
using Pages = std::vector<std::vector<std::string>>;

Pages PagesOf(const std::string& brf) {
  Pages pages(1);
  for (std::size_t start = 0; start < brf.size();) {
    if (brf[start] == '\f') {
      pages.emplace_back();
      ++start;
    }
    const std::size_t end = brf.find("\r\n", start);
    pages.back().push_back(brf.substr(start, end - start));
    start = end + 2;
  }
  return pages;
}

/// Encodes one game's text of lines ended by CR LF as GameEncoder does: lines of header text,
/// and a move line "{$..._} " whose result behind it is header text again.
void EncodeGame(BrfEncoder& encoder, std::u16string_view text, std::string& out) {
  encoder.StartGame(out);
  while (!text.empty()) {
    const std::size_t end = text.find(u"\r\n");
    const std::u16string_view line = text.substr(0, end);
    text.remove_prefix(std::min(text.size(), end + 2));
    if (line.starts_with(u"{$")) {
      const std::size_t result = line.rfind(u"_} ");
      const std::size_t moves_end = result == std::u16string_view::npos ? line.size() : result + 3;
      encoder.AddNotation(line.substr(0, moves_end), out);
      encoder.AddHeaderText(line.substr(moves_end), out);
    } else {
      encoder.AddHeaderText(line, out);
    }
    encoder.EndLine(out);
  }
}

/// The BRF that games (each one text of lines ended by CR LF) give in this size, the encoded
/// text laid out in pieces of `piece` bytes.
std::string Brf(const std::vector<std::u16string>& games, BrfSize size,
                std::size_t piece = std::string::npos) {
  BrfEncoder encoder;
  std::string encoded;
  for (const std::u16string& game : games) EncodeGame(encoder, game, encoded);
  BrfLayout layout(size);
  std::string out;
  for (std::size_t at = 0; at < encoded.size(); at += piece) {
    layout.Add(std::string_view(encoded).substr(at, piece), out);
  }
  layout.Finish(out);
  return out;
}

/// The lines of one game's text, with no pages.
std::vector<std::string> Lines(const std::u16string& text, std::size_t line_cells = 40) {
  return PagesOf(Brf({text}, {line_cells, 0})).front();
}

TEST(BrfLayoutTest, LinesBrokenAtSpaces) {
  const std::u16string forty(40, u'a');
  const std::string FORTY(40, 'A');  // BRF writes the letters' cells as capitals
  const struct {
    std::u16string text;
    std::vector<std::string> lines;
  } cases[] = {
      // A word of exactly a line, and one longer: broken with a hyphen cell at the line's end.
      {forty + u"\r\n", {FORTY}},
      {forty + u"bcdef\r\n", {std::string(39, 'A') + "-", "ABCDEF"}},
      {u"ab " + forty + u"bc de\r\n", {"AB", std::string(39, 'A') + "-", "ABC DE"}},
      {std::u16string(100, u'k') + u"\r\n",
       {std::string(39, 'K') + "-", std::string(39, 'K') + "-", std::string(22, 'K')}},
      // No line begins with a comma or a full stop: the break comes before the letter ahead.
      {std::u16string(38, u'k') + u"l,m\r\n", {std::string(38, 'K') + "-", "L1M"}},
      {std::u16string(38, u'k') + u"l.\u00A0\r\n", {std::string(38, 'K') + "-", "L' "}},
      // A word at the break goes to the next line whole; the space gives way.
      {std::u16string(38, u'a') + u" bc\r\n", {std::string(38, 'A'), "BC"}},
      {std::u16string(37, u'a') + u" bc\r\n", {std::string(37, 'A') + " BC"}},
      // The empty line stays; spaces at the end stay where they fit.
      {u"\r\n", {""}},
      {u"ab \r\n", {"AB "}},
      {u"  ab\r\n", {"  AB"}},
      // A no-break space is a blank that never breaks a line.
      {std::u16string(37, u'a') + u" b\u00A0c\r\n", {std::string(37, 'A'), "B C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Lines(c.text), c.lines);
  }
}

// A header word longer than a line (a web address) at the widths of small embossers: every line
// but its last ends with the hyphen cell, none is longer than the width or begins with a comma or
// full stop, and the lines joined again are the word.
TEST(BrfLayoutTest, ALongWordBreaksWithAHyphenCell) {
  const std::u16string event =
      u"Rated Blitz game, https://lichess.org/study/Xy12AbCd/Ef34GhIj, 2023";
  const std::vector<std::string> whole = Lines(event + u"\r\n", 200);
  ASSERT_EQ(whole.size(), 1u);
  for (const std::size_t width : {20, 32}) {
    SCOPED_TRACE(width);
    const std::vector<std::string> lines = Lines(event + u"\r\n", width);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(line.size(), width);
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.front(), '1');   // a comma
      EXPECT_NE(line.front(), '\'');  // a full stop
      if (!joined.empty() && joined.back() == '-') {
        joined.pop_back();  // the hyphen cell of a broken word: the text holds no hyphen
      } else if (!joined.empty()) {
        joined += ' ';
      }
      joined += line;
    }
    EXPECT_EQ(joined, whole.front());
  }
}

// A move number keeps the half-move behind it on its line, and the opening sign of the move line
// its first number and move. Lines of 20 cells; "{$" is "(." in BRF, "," ";" ":" "/" the digits
// 1 to 4; the result is German Basisschrift, its digits the number sign and a letter's cell.
TEST(BrfLayoutTest, AMoveNumberStaysWithItsHalfMove) {
  const struct {
    std::u16string moves;
    std::vector<std::string> lines;
  } cases[] = {
      // The number 2 would fit at the end of the first line; it goes with its move.
      {u"{$, eeeeeee/ eee? ; sf: sc+_} 1-0", {"(.1 EEEEEEE4 EEE5", "2 SF3 SC6_) #A-#J"}},
      // Black's move at the edge goes alone, as any word.
      {u"{$, e/ e? ; sfffff: scccc+_}", {"(.1 E4 E5 2 SFFFFF3", "SCCCC6_)"}},
      // The opening sign apart from its first number (pair numbers from 10 on) stays with it.
      {u"{$ ,) aaaaaaaaaaaaaa b", {"(. 10 AAAAAAAAAAAAAA", "B"}},
      // "..." for white's move in a game that began with black's.
      {u"{$, eeeeeee/ e? ; ... sc+", {"(.1 EEEEEEE4 E5", "2 ''' SC6"}},
      {u"{$,/ ... scccccccccccccccc", {"(.14 '''", "SCCCCCCCCCCCCCCCC"}},
      // A number and a move that are longer than a line together are broken as one word.
      {u"{$, " + std::u16string(20, u'a'), {"(.1 AAAAAAAAAAAAAAA-", "AAAAA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moves.begin(), c.moves.end()));
    EXPECT_EQ(Lines(c.moves + u"\r\n", 20), c.lines);
  }
}

// The header characters on paper: German Basisschrift where the 6-dot table has no cell, so that
// no capital or accented letter turns into a digit or a sign when dots 7 and 8 are gone.
TEST(BrfEncoderTest, HeaderCharactersTakeTheirCellsOnPaper) {
  const struct {
    std::u16string text;
    std::string brf;
  } cases[] = {
      {u"\u00D6", "["},           // Ö as ö, dots 246
      {u"\u00DC", "\\"},          // Ü as ü, dots 1256
      {u"\u00C4", ">"},           // Ä as ä, dots 345
      {u"\u00DF", "!"},           // ß, dots 2346
      {u"\u00C9", "@E"},          // É: the accent sign (dot 4) and e
      {u"\u00D1", "@N"},          // Ñ
      {u"\u00C1", "@A"},          // Á
      {u"\u0141", "@L"},          // Ł
      {u"\u201Cx\u201D", "8X0"},  // quotation marks, dots 236 and 356
      {u"\u2026", "'''"},         // three dot-3 cells
      {u"a\u00A0b", "A B"},       // a no-break space is a blank
      {u"u\u0308", "\\"},         // a decomposed ü
      {u"O\u0308ztu\u0308rk", "[ZT\\RK"},
      {u"\u4E00", "5"},  // unknown: the cell of "?"
      {u"\uFEFF", ""},   // no cell at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brf);
    EXPECT_EQ(Lines(c.text + u"\r\n"), std::vector<std::string>{c.brf});
  }
}

/// A game of a players line, an event line and a move line of `pairs` pairs "e/ e?".
std::u16string Game(char16_t letter, int pairs = 1) {
  std::u16string text = std::u16string(1, letter) + u" - b\r\nturnier\r\n{$";
  for (int pair = 0; pair < pairs; ++pair) text += pair == 0 ? u", e/ e?" : u" , e/ e?";
  return text + u"_} 1-0\r\n";
}

/// The first line of a page of `cells` cells: the page number right-aligned behind `text`.
std::string FirstLine(const std::string& text, const std::string& number, std::size_t cells) {
  return text + std::string(cells - text.size() - number.size(), ' ') + number;
}

TEST(BrfLayoutTest, EveryPageBeginsWithItsNumber) {
  // Games of three lines and the empty line between them: pages of 10 lines hold two games, the
  // next game would not fit with its header and first line of moves.
  const std::vector<std::u16string> games(220, Game(u'w'));
  const Pages pages = PagesOf(Brf(games, {20, 10}));
  ASSERT_EQ(pages.size(), 110u);
  const struct {
    std::size_t page;
    std::string number;
  } cases[] = {{1, "#A"}, {9, "#I"}, {10, "#AJ"}, {25, "#BE"}, {100, "#AJJ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(pages[c.page - 1].front(), FirstLine("W ,- B", c.number, 20));
  }
  for (const std::vector<std::string>& page : pages) {
    EXPECT_LE(page.size(), 10u);
    EXPECT_EQ(page.front().size(), 20u);
    for (const std::string& line : page) EXPECT_LE(line.size(), 20u);
  }
}

TEST(BrfLayoutTest, AGameBeginsOnTheNextPageWhereItsStartDoesNotFit) {
  const std::string first_page_start = FirstLine("A ,- B", "#A", 40);
  const std::vector<std::string> game = {"TURNIER", "(.1 E4 E5_) #A-#J"};
  struct Case {
    std::size_t page_lines;
    Pages pages;
  };
  const Case cases[] = {
      // Eleven lines: the third game ends the first page; the empty line that would begin the
      // second is dropped.
      {11,
       {{first_page_start, game[0], game[1], "", "B ,- B", game[0], game[1], "", "C ,- B", game[0],
         game[1]},
        {FirstLine("D ,- B", "#B", 40), game[0], game[1]}}},
      // Ten lines: the third game's header would stand at the bottom and its moves on the next
      // page; it begins the next page, without the empty line before it.
      {10,
       {{first_page_start, game[0], game[1], "", "B ,- B", game[0], game[1]},
        {FirstLine("C ,- B", "#B", 40), game[0], game[1], "", "D ,- B", game[0], game[1]}}},
      // No pages: no numbers, no form feeds, every empty line between games.
      {0,
       {{"A ,- B", game[0], game[1], "", "B ,- B", game[0], game[1], "", "C ,- B", game[0], game[1],
         "", "D ,- B", game[0], game[1]}}},
  };
  const std::vector<std::u16string> games = {Game(u'a'), Game(u'b'), Game(u'c'), Game(u'd')};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_lines);
    EXPECT_EQ(PagesOf(Brf(games, {40, c.page_lines})), c.pages);
  }
}

// Only the start of a game is kept together: its moves run on over the page break, and a page
// number shortens the line it stands on.
TEST(BrfLayoutTest, MovesRunOnOverThePageBreak) {
  const Pages pages = PagesOf(Brf({Game(u'a', 60)}, {40, 10}));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 10u);
  // 34 cells: the next move and its number would leave fewer than three blanks.
  EXPECT_EQ(pages[1].front(), FirstLine("E5 1 E4 E5 1 E4 E5 1 E4 E5 1 E4 E5", "#B", 40));
  EXPECT_EQ(pages[1][1].substr(0, 5), "1 E4 ");
}

// The text may come in pieces of any size: the same pages, also where a game is laid out again on
// the next page.
TEST(BrfLayoutTest, PiecesOfAnySizeGiveTheSamePages) {
  std::vector<std::u16string> games;
  for (int game = 0; game < 40; ++game) games.push_back(Game(u'a', game % 9 + 1));
  for (const BrfSize size : {BrfSize{40, 25}, BrfSize{32, 27}, BrfSize{20, 10}, BrfSize{40, 0}}) {
    const std::string whole = Brf(games, size);
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Brf(games, size, piece), whole);
    }
  }
}

game::GameRecord GameOf(std::u16string white, std::u16string black) {
  game::GameRecord game;
  game.white_name = std::move(white);
  game.black_name = std::move(black);
  game.white_elo = u"2107";
  game.black_elo = u"0";
  game.eco = u"C50";
  game.event = u"Open";
  game.site = u"K\u00F6ln";
  game.round = u"5.1";
  game.date = u"1989";
  game.result = u"1-0";
  game.moves = testing::Moves({{u"e/", u"e?"}});
  return game;
}

// Composing character by character, the plain way: a starter and the marks behind it, each mark
// composed with the starter unless a mark that stays between them blocks it.
std::u32string ComposedOneByOne(std::u16string_view text) {
  std::u32string out;
  std::u32string held;  // a starter and the marks that stayed behind it
  std::uint8_t last_class = 0;
  const auto release = [&] {
    out += held;
    held.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    const std::uint8_t mark_class = CombiningClassOf(c);
    if (c == u'\r' || c == u'\n') {
      release();
      out += c;
      continue;
    }
    if (!held.empty()) {
      const bool blocked = held.size() > 1 && (mark_class == 0 || last_class >= mark_class);
      if (const char32_t composed = blocked ? 0 : ComposedOf(held[0], c)) {
        held[0] = composed;
        continue;
      }
      if (mark_class != 0) {
        held += c;
        last_class = mark_class;
        continue;
      }
    }
    release();
    if (mark_class == 0) {
      held = c;
    } else {
      out += c;
    }
  }
  release();
  return out;
}

// Runs of plain characters go on whole; the characters that come out are those of composing one
// by one, however the text is cut into pieces.
TEST(ComposedCharactersTest, RunsGiveWhatComposingOneByOneGives) {
  const std::u16string alphabet[] = {u"a",      u"u",          u"O",      u" ",      u"\r\n",
                                     u"\u00FC", u"e",          u"\u0308", u"\u0323", u"\u0302",
                                     u"\u0301", u"\U0001F600", u"A",      u"\u0300", u"\u030A",
                                     u"\u1100", u"\u1161"};
  std::mt19937 random(20261218);
  for (int round = 0; round < 2000; ++round) {
    std::u16string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % std::size(alphabet)];
    std::u32string out;
    ComposedCharacters characters;
    const auto emit = [&out](char32_t c) { out += c; };
    std::u16string_view rest = text;
    while (!rest.empty()) {
      // Whole, or in short pieces: runs are scanned eight units at a time where they can be.
      std::size_t piece =
          round % 2 == 0 ? rest.size() : std::min<std::size_t>(rest.size(), 1 + random() % 6);
      if (piece < rest.size() && rest[piece - 1] >= 0xD800 && rest[piece - 1] <= 0xDBFF) ++piece;
      characters.Add(rest.substr(0, piece), emit, [&out](std::u16string_view run) {
        for (const char16_t c : run) out += c;
      });
      rest.remove_prefix(piece);
    }
    characters.Flush(emit);
    ASSERT_EQ(out, ComposedOneByOne(text)) << round;
  }
}

// The default form writes letters with combining marks as the composed letter, as the Braille
// forms read them: "u" U+0308 is "ü" in the code page, also where a piece ends behind the "u".
TEST(GameEncoderTest, TheDefaultFormComposesLettersWithMarks) {
  for (const std::uint32_t code_page : {platform::kCodePage1252, platform::kCodePageUtf8}) {
    SCOPED_TRACE(code_page);
    GameEncoder composed(OutputForm::kAsciiBraille, code_page);
    composed.Add(GameOf(u"M\u00FCller", u"\u00D6zt\u00FCrk"));
    GameEncoder decomposed(OutputForm::kAsciiBraille, code_page);
    decomposed.Add(GameOf(u"Mu\u0308ller", u"O\u0308ztu\u0308rk"));
    EXPECT_EQ(decomposed.Bytes(), composed.Bytes());
  }
}

// In BRF the header lines and the result are German Basisschrift, the moves the notation's cells.
TEST(GameEncoderTest, BrfWritesTheHeaderInBasisschriftAndTheMovesInNotation) {
  GameEncoder encoder(OutputForm::kBrf, platform::kCodePageUtf8);
  encoder.Add(GameOf(u"J\u00F6rg", u"\"\u00C9va\""));
  BrfLayout layout({80, 0});
  std::string out;
  layout.Add(encoder.Bytes(), out);
  layout.Finish(out);
  EXPECT_EQ(out,
            "J[RG 7#BAJG,7 ,- 8@EVA0 7#J,7 ,7C#EJ,,7\r\n"
            "OPEN1 K[LN 7#E'A,71 #AIHI\r\n"
            "(.1 E4 E5_) #A-#J\r\n");
}

// The position line in BRF: its words in Basisschrift, its pieces in the notation's cells; a
// narrow line breaks between pieces, never inside one. A position without moves has no move line.
TEST(GameEncoderTest, BrfWritesThePositionLineWordsAsHeaderAndPiecesAsNotation) {
  game::GameRecord game = GameOf(u"A", u"B");
  game.moves.clear();
  game.position = {
      .shown = true, .black_to_move = true, .white = u"kg, td, f; g; h;", .black = u"kg( f= g= h="};
  GameEncoder encoder(OutputForm::kBrf, platform::kCodePageUtf8);
  encoder.Add(game);
  for (const std::size_t cells : {std::size_t{80}, std::size_t{20}}) {
    SCOPED_TRACE(cells);
    BrfLayout layout({cells, 0});
    std::string out;
    layout.Add(encoder.Bytes(), out);
    layout.Finish(out);
    const std::string position =
        cells == 80 ? "WEI! KG1 TD1 F2 G2 H2 SCHWARZ KG8 F7 G7 H7 SCHWARZ AM ZUG\r\n"
                    : "WEI! KG1 TD1 F2 G2\r\nH2 SCHWARZ KG8 F7 G7\r\nH7 SCHWARZ AM ZUG\r\n";
    EXPECT_TRUE(out.ends_with(position)) << out;
    EXPECT_EQ(out.find("(."), std::string::npos) << out;  // no move line
  }
}

}  // namespace
}  // namespace pgn2dots::writer
