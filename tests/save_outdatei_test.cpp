/*
 * Checks that FormatGame turns a TDatenRec into a name line, an event line and a move line, each
 * ending in \r\n, and that a PGN text read by reader::ReadGames into a GameList formats the same
 * way. Record sets only the event, the names and Elo "0", so the tests also fix what an empty
 * field leaves out.
 */
#include "writer/save_outdatei.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/game_stream.h"
#include "support/byte_source.h"
#include "support/code_page.h"

namespace pgn2dots::writer {
namespace {

using reader::TDatenRec;

TDatenRec Record(std::u16string_view event, std::u16string_view white, std::u16string_view black) {
  TDatenRec game;
  game.Event = event;
  game.NameWhite = white;
  game.NameBlack = black;
  game.WhiteElo = u"0";
  game.BlackElo = u"0";
  return game;
}

// The size counts UTF-16 units: 43 and 39 for the first game's header lines, 27 for its move line,
// 2 for the blank line, then 31, 10 and 11 for the second game, 163 in all. Without a result the
// move line still ends in a space.
TEST(FormatGameTest, TwoGamesOfTheWorkedExample) {
  TDatenRec first = Record(u"Vereinsturnier", u"Spieler A", u"Spieler B");
  first.Site = u"Musterstadt";
  first.Date = u"2019";
  first.Round = u"3";
  first.WhiteElo = u"2100";
  first.BlackElo = u"1950";
  first.ECO = u"C44";
  first.Result = u"1-0";
  first.Zug = {{u"e/", u"e?"}, {u"sf:", u"sc+"}};
  TDatenRec second = Record(u"Training", u"Spieler C", u"Spieler D");
  second.Zug = {{u"d/", u""}};

  std::u16string text;
  FormatGame(first, text);
  text += u"\r\n";
  FormatGame(second, text);
  EXPECT_EQ(text,
            u"Spieler A (2100) - Spieler B (1950) [C44]\r\n"
            u"Vereinsturnier, Musterstadt (3), 2019\r\n"
            u"{$, e/ e? ; sf: sc+_} 1-0\r\n"
            u"\r\n"
            u"Spieler C (0) - Spieler D (0)\r\n"
            u"Training\r\n"
            u"{$, d/_} \r\n");
  EXPECT_EQ(text.size(), 163u);
}

// Each case sets one optional field alone: a site or a date follows the event after a comma, and a
// round stands in brackets. Without an ECO the name line ends after the second Elo.
TEST(FormatGameTest, OptionalFieldsStandAlone) {
  const struct {
    std::u16string TDatenRec::*field;
    std::u16string_view event_line;
  } cases[] = {
      {&TDatenRec::Site, u"E, S"},
      {&TDatenRec::Round, u"E (S)"},
      {&TDatenRec::Date, u"E, S"},
  };
  for (const auto& c : cases) {
    TDatenRec game = Record(u"E", u"W", u"B");
    game.*c.field = u"S";
    game.Zug = {{u"e/", u""}};
    std::u16string text;
    FormatGame(game, text);
    EXPECT_EQ(text, u"W (0) - B (0)\r\n" + std::u16string(c.event_line) + u"\r\n{$, e/_} \r\n");
  }
}

// Percent signs come out as given, and ten pairs show the ten pair numbers written before each
// pair.
TEST(FormatGameTest, PairNumbersAndPercentSignsAsTheyAre) {
  TDatenRec game = Record(u"100%", u"%s", u"B");
  for (int i = 0; i < 10; ++i) game.Zug.push_back({u"a", u"b"});
  std::u16string text;
  FormatGame(game, text);
  EXPECT_EQ(text,
            u"%s (0) - B (0)\r\n100%\r\n"
            u"{$, a b ; a b : a b / a b ? a b + a b = a b ( a b * a b ,) a b_} \r\n");
}

// Underscores in names become hyphens and only the year of the date is kept. The comment and the
// variation leave nothing, so seven numbered moves give seven pairs, the last with a white half
// only. 37, 39 and 75 units make 151.
TEST(ConversionTest, TheEndToEndExampleGivesItsThreeLines) {
  const std::string pgn =
      "[Event \"Vereinsturnier\"]\r\n[Site \"Musterstadt\"]\r\n[Date \"2019.03.10\"]\r\n"
      "[Round \"3\"]\r\n[White \"Spieler_A\"]\r\n[Black \"Spieler B\"]\r\n[Result \"1-0\"]\r\n"
      "[ECO \"C44\"]\r\n\r\n"
      "1. e4 e5 {Hauptzug} 2. Nf3 (2. f4 exf4) Nc6 3. Bb5 a6\r\n"
      "4. Bxc6 dxc6 5. O-O Qd4 6. Qe2+ Be7 7. Nxd4 1-0\r\n";
  support::MemorySource source(pgn);
  reader::AnsiDecoding ansi;
  ansi.table = support::Windows1252Table();
  reader::GameList list;
  reader::ReadGames(source, ansi, list);
  ASSERT_EQ(list.Daten.size(), 1u);
  std::u16string text;
  FormatGame(list.Daten[0], text);
  EXPECT_EQ(text,
            u"Spieler-A (0) - Spieler B (0) [C44]\r\n"
            u"Vereinsturnier, Musterstadt (3), 2019\r\n"
            u"{$, e/ e? ; sf: sc+ : lb? a+ / l<c+ d<c+ ? jj nd/ + n>e; le= = s<d/_} 1-0\r\n");
  EXPECT_EQ(text.size(), 151u);
}

}  // namespace
}  // namespace pgn2dots::writer
