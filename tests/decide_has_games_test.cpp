#include "reader/decide_has_games.h"

#include <gtest/gtest.h>

#include <string>

#include "base/byte_source.h"
#include "base/code_page.h"
#include "move_lists.h"
#include "read_games.h"

namespace pgn2dots::reader {
namespace {

AnsiDecoding Windows1252() {
  AnsiDecoding ansi;
  ansi.table = base::Windows1252Table();
  return ansi;
}

/// The games of a PGN text given as bytes in Windows-1252.
testing::GameRecords ReadAll(std::string_view pgn) {
  base::MemorySource source(pgn);
  const AnsiDecoding ansi = Windows1252();
  return testing::ReadAllGames(source, ansi);
}

std::string Game(std::string_view tags, std::string_view moves) {
  return std::string(tags) + "\n" + std::string(moves) + "\n";
}

constexpr std::string_view kTags = "[Event \"E\"]\n[White \"W\"]\n[Black \"B\"]";

TEST(ReadTagTest, StoresTheTenTagsByTheirRules) {
  const struct {
    std::string_view line;
    std::u16string game::GameRecord::*field;
    std::u16string_view stored;
  } cases[] = {
      {"[Date \"2019.03.10\"]", &game::GameRecord::date, u"2019"},
      {"[Date \"????.??.??\"]", &game::GameRecord::date, u""},
      {"[Date \"19??.??.??\"]", &game::GameRecord::date, u"19??"},
      {"[Date \"85\"]", &game::GameRecord::date, u"85"},
      {"[White \"Meier_Hans\"]", &game::GameRecord::white_name, u"Meier-Hans"},
      {"[White \"?\"]", &game::GameRecord::white_name, u"Kein"},
      {"[White \"\"]", &game::GameRecord::white_name, u"Kein"},
      {"[Black \"\xC4rger\"]", &game::GameRecord::black_name, u"\u00C4rger"},
      {"[WhiteElo \"?\"]", &game::GameRecord::white_elo, u"0"},
      {"[WhiteElo \"\"]", &game::GameRecord::white_elo, u"0"},
      {"[BlackElo \"2400\"]", &game::GameRecord::black_elo, u"2400"},
      {"[Result \"1/2-1/2\"]", &game::GameRecord::result, u"1/2"},
      {"[Result \"1-0\"]", &game::GameRecord::result, u"1-0"},
      {"[Result \"*\"]", &game::GameRecord::result, u""},
      {"[Event \" Wien \"]", &game::GameRecord::event, u" Wien "},
      {"[Event \"A \\\"B\\\" C\"]", &game::GameRecord::event, u"A \"B\" C"},
      {"[event \"klein\"]", &game::GameRecord::event, u"klein"},
      {"[Event\"x\"]", &game::GameRecord::event, u"E"},
      {"[ Event \"x\"]", &game::GameRecord::event, u"E"},
      {"[Site \"Bad Homburg\"]", &game::GameRecord::site, u"Bad Homburg"},
      {"[Round \"3.1\"]", &game::GameRecord::round, u"3.1"},
      {"[ECO \"C44\"]", &game::GameRecord::eco, u"C44"},
      {"[Annotator \"x\"]", &game::GameRecord::site, u""},
      {"[Event", &game::GameRecord::event, u"Kein"},  // no value at all
      {"[Event]", &game::GameRecord::event, u"E"},    // the name is "EVENT]"
      {"[BlackElo2 \"1\"]", &game::GameRecord::black_elo, u"0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const testing::GameRecords games =
        ReadAll(Game(std::string(kTags) + "\n" + std::string(c.line), "1. e4"));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].*c.field, c.stored);
  }
}

TEST(DecideHasGamesTest, GamesInFileOrderWithDefaults) {
  const testing::GameRecords games = ReadAll(Game(kTags, "1. e4 e5 1-0") + "\n" +
                                             Game(kTags, "1. d4 d5") + Game(kTags, "1. d4 d5"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].moves, testing::Moves({{u"e/", u"e?"}}));
  EXPECT_EQ(games[0].white_elo, u"0");
  EXPECT_EQ(games[0].black_elo, u"0");
  EXPECT_EQ(games[1].moves, testing::Moves({{u"d/", u"d?"}}));
  EXPECT_EQ(games[1], games[2]);  // identical games are both kept
}

TEST(DecideHasGamesTest, GamesWithoutTagsOrMovesAreDropped) {
  EXPECT_TRUE(ReadAll("1. e4 e5\n2. Nf3\n").empty());  // no tags at all
  EXPECT_TRUE(ReadAll(Game(kTags, "")).empty());       // no movetext
  EXPECT_TRUE(ReadAll(Game(kTags, "1-0")).empty());    // no move
  EXPECT_TRUE(ReadAll(Game(kTags, "20... 0-1")).empty());
}

TEST(DecideHasGamesTest, StudiesPuzzlesAndBooksNameNoPlayers) {
  // Exports of studies and puzzles start from a position, often with black's move; opening books
  // have no player tags at all. Whatever a header lacks of Event, White and Black reads "Kein".
  const testing::GameRecords games = ReadAll(
      "[Event \"Puzzle 12345\"]\n[FEN \"r5k1/1R6/8/8/8/8/5PPP/6K1 b - - 0 20\"]\n[SetUp \"1\"]\n\n"
      "20... Rc7 21. b4 Rxb7 *\n\n"
      "[ECO \"A00\"]\n[Opening \"Anderssen\"]\n\n1. a3 *\n\n"
      "[White \"W\"]\n1. e4 1/2\n");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].event, u"Puzzle 12345");
  EXPECT_EQ(games[0].white_name, u"Kein");
  EXPECT_EQ(games[0].black_name, u"Kein");
  EXPECT_EQ(games[0].white_elo, u"0");
  game::MoveList study = testing::Moves({{u"...", u"tc="}, {u"b/", u"t<b="}});
  study.SetFirstNumber(20);
  EXPECT_EQ(games[0].moves, study);
  EXPECT_EQ(games[1].event, u"Kein");
  EXPECT_EQ(games[1].eco, u"A00");
  EXPECT_EQ(games[1].moves, testing::Moves({{u"a:", u""}}));
  EXPECT_EQ(games[2].white_name, u"W");
  EXPECT_EQ(games[2].black_name, u"Kein");
  EXPECT_EQ(games[2].moves, testing::Moves({{u"e/", u""}}));
}

TEST(DecideHasGamesTest, TagLinesKeepTheirBracketsAndSwallowNoGame) {
  // Archives cut tag values off: an open "(" or "{" in a value is header text, and the comments
  // and variations of the games around it go as always.
  const struct {
    std::string_view value, stored;
  } cases[] = {
      {"Open (Gruppe A)", "Open (Gruppe A)"},
      {"corr BdF/H (FS", "corr BdF/H (FS"},
      {"{* England, Club Match", "{ England, Club Match"},  // "*" goes wherever it stands
      {"Varese plof (2.-3.pl", "Varese plof (2.-3.pl"},
      {"x) y", "x) y"},
      {"a} b {c", "a} b {c"},
      {"(((", "((("},
      {"}", "}"},
  };
  const std::string annotated =
      Game(kTags, "1. e4 {gut} e5 (1... c5 2. Nf3 {Sizilianisch}) 2. Nf3 Nc6 1-0");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const std::string site = "[Site \"" + std::string(c.value) + "\"]";
    const testing::GameRecords games =
        ReadAll(annotated + Game(std::string(kTags) + "\n" + site, "1. d4 (1. c4) d5 {x} 0-1") +
                "\n" + annotated);
    ASSERT_EQ(games.size(), 3u);
    const std::u16string_view value = games[1].site;
    EXPECT_EQ(std::string(value.begin(), value.end()), c.stored);
    for (const game::GameRecord& game : {games[0], games[2]}) {
      EXPECT_EQ(game.moves, testing::Moves({{u"e/", u"e?"}, {u"sf:", u"sc+"}}));
    }
    EXPECT_EQ(games[1].moves, testing::Moves({{u"d/", u"d?"}}));
  }
}

TEST(DecideHasGamesTest, MovetextIsJoinedAcrossLinesAndOwnedByItsGame) {
  // Movetext before the first tag line is dropped; lines of one block form one movetext.
  const testing::GameRecords games = ReadAll("1. c4 c5\n" + Game(kTags, "1. e4\ne5 2. Nf3\n1-0"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves, testing::Moves({{u"e/", u"e?"}, {u"sf:", u""}}));
}

TEST(DecideHasGamesTest, TagsWithoutMovetextMergeIntoTheNextGame) {
  const testing::GameRecords games =
      ReadAll("[Event \"Erstes\"]\n[Site \"Ort\"]\n" + Game(kTags, "1. e4"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].event, u"E");
  EXPECT_EQ(games[0].site, u"Ort");
}

TEST(DecideHasGamesTest, ARefusedGameLeavesNothingBehind) {
  // A game without a move: its Site, ratings and ECO do not reappear under other tags.
  const std::string refused = Game(
      "[Event \"E\"]\n[Site \"Alt\"]\n[WhiteElo \"2000\"]\n[ECO \"B01\"]\n[White \"W\"]", "1-0");
  testing::GameRecords games = ReadAll(refused + Game(kTags, "1. e4"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].site, u"");
  EXPECT_EQ(games[0].white_elo, u"0");
  EXPECT_EQ(games[0].eco, u"");
  EXPECT_EQ(games[0].moves, testing::Moves({{u"e/", u""}}));
  EXPECT_TRUE(ReadAll(refused + std::string(kTags) + "\n").empty());
}

TEST(DecideHasGamesTest, ReadsLongLinesAndWordsAcrossPieces) {
  std::string moves;
  for (int i = 0; i < 40000; ++i) moves += "Nf3 Nc6 ";
  const std::string long_word(200000, 'a');
  const testing::GameRecords games = ReadAll(Game(kTags, moves + long_word + "1 1-0"));
  ASSERT_EQ(games.size(), 1u);
  ASSERT_EQ(games[0].moves.size(), 40001u);
  EXPECT_EQ(games[0].moves.White(39999), u"sf:");
  EXPECT_EQ(games[0].moves.Black(39999), u"sc+");
  EXPECT_EQ(games[0].moves.White(40000), std::u16string(200000, u'a') + u",");
}

TEST(DecideHasGamesTest, LongTagLinesKeepTheirValues) {
  const std::string junk(300000, 'j');
  const testing::GameRecords games =
      ReadAll("[Event \"E\\\"" + junk + "\" " + junk + "]\n[White " + junk +
              " \"W\"]\n[Black \"B\"] " + junk + "\"x\"\n1. e4\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].event, u"E\"" + std::u16string(junk.begin(), junk.end()));
  EXPECT_EQ(games[0].white_name, u"W");
  EXPECT_EQ(games[0].black_name, u"B");
}

}  // namespace
}  // namespace pgn2dots::reader
