#include "reader/decide_has_games.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"
#include "base/code_page.h"
#include "game_equality.h"
#include "memory_streams.h"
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
  fakes::MemorySource source(pgn);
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
      {"[ Event \"x\" ]", &game::GameRecord::event, u"x"},
      {"[\tEvent\t\"x\"]", &game::GameRecord::event, u"x"},
      {"[Event\xA0\"x\xA0y\"]", &game::GameRecord::event, u"x\u00A0y"},
      {"[White \"\"Mephisto\"\"]", &game::GameRecord::white_name, u"\"Mephisto\""},
      // In a tag "#" and "*" are text.
      {"[Event \"Knight Fork #1\"]", &game::GameRecord::event, u"Knight Fork #1"},
      {"[White \"ChessKid#4711*\"]", &game::GameRecord::white_name, u"ChessKid#4711*"},
      {"[Site \"*\" ]", &game::GameRecord::site, u""},
      // Several tags on a line, and movetext behind them.
      {"[Site \"S\"][Round \"R\"]", &game::GameRecord::round, u"R"},
      {"[Site \"S\"] [Round \"R\"] 1. d4", &game::GameRecord::site, u"S"},
      {"[FEN \"8/8/8/8/8/8/8/8 w\"]", &game::GameRecord::fen, u"8/8/8/8/8/8/8/8 w"},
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
      {"{* England, Club Match", "{* England, Club Match"},  // a tag keeps its "*"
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

TEST(DecideHasGamesTest, ConsecutiveTagLinesAreOneHeader) {
  const testing::GameRecords games =
      ReadAll("[Event \"Erstes\"]\n[Site \"Ort\"]\n" + Game(kTags, "1. e4"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].event, u"E");
  EXPECT_EQ(games[0].site, u"Ort");
}

/// A stored game in short: "event|white|black|site|round|result|position|pairs", the position as
/// "<white> / <black> <w|b>" when it is shown, "-" otherwise.
std::string Summary(const game::GameRecord& game) {
  std::u16string summary;
  for (const std::u16string* text :
       {&game.event, &game.white_name, &game.black_name, &game.site, &game.round, &game.result}) {
    summary += *text + u"|";
  }
  summary += game.position.shown ? game.position.white + u" / " + game.position.black +
                                       (game.position.black_to_move ? u" b" : u" w")
                                 : u"-";
  std::string narrow(summary.begin(), summary.end());
  return narrow + "|" + std::to_string(game.moves.size());
}

/// Inputs whose entries a header run tells apart.
const struct HeaderRunCase {
  std::string_view pgn;
  std::vector<std::string> games;  // Summary of each stored game
} kHeaderRuns[] = {
    // A position then a game: the position is a game of its own, without moves.
    {"[Event \"P\"]\n[Round \"5\"]\n[FEN \"k7/8/1K6/8/8/8/8/7R w - - 0 1\"]\n\n"
     "[Event \"G\"]\n[White \"W\"]\n\n1. e4 1-0\n",
     {"P|Kein|Kein||5||kb+ th, / ka( w|0", "G|W|Kein|||1-0|-|1"}},
    // "*" alone, a forfeit with only a result, a comment: the entry ends, nothing carries over.
    {"[Event \"A\"]\n[Black \"Carlsen\"]\n*\n[Event \"B\"]\n[White \"X\"]\n1. e4\n",
     {"B|X|Kein||||-|1"}},
    {"[Event \"A\"]\n[Site \"Berlin\"]\n[Result \"1-0\"]\n\n1-0\n\n[Event \"B\"]\n1. e4\n",
     {"B|Kein|Kein||||-|1"}},
    {"[Event \"A\"]\n[Site \"S\"]\n{Kommentar}\n[Event \"B\"]\n1. e4\n", {"B|Kein|Kein||||-|1"}},
    {"[Event \"A\"]\n[Site \"S\"]\n; Kommentar\n[Event \"B\"]\n1. e4\n", {"B|Kein|Kein||||-|1"}},
    {"[Event \"A\"]\n[Site \"S\"]\n%escape\n[Event \"B\"]\n1. e4\n", {"B|Kein|Kein||||-|1"}},
    {"[Event \"A\"]\n[Site \"S\"]\n(1. d4)\n[Event \"B\"]\n1. e4\n", {"B|Kein|Kein||||-|1"}},
    {"[Event \"A\"]\n\n[White \"W\"]\n1. e4\n", {"Kein|W|Kein||||-|1"}},
    {"[Event \"A\"]\n \t\n[White \"W\"]\n1. e4\n", {"Kein|W|Kein||||-|1"}},
    // Tag lines inside a comment stay comment text.
    {"[Event \"A\"]\n{\n[Event \"B\"]\n}\n1. e4\n", {"A|Kein|Kein||||-|1"}},
    // Several tags on a line, movetext behind them, a game on each line.
    {"[Event \"A\"] [White \"B\"] 1. e4 e5 1-0\n[Event \"C\"][Black \"D\"] 1. d4 0-1\n",
     {"A|B|Kein|||1-0|-|1", "C|Kein|D|||0-1|-|1"}},
    // The Result tag wins over the movetext's result; "*" is none.
    {"[Event \"A\"]\n[Result \"0-1\"]\n1. e4 1-0\n[Event \"B\"]\n[Result \"*\"]\n1. e4 1/2-1/2\n",
     {"A|Kein|Kein|||0-1|-|1", "B|Kein|Kein|||1/2|-|1"}},
    // Positions at the end of the text, and black to move from the position.
    {"[Event \"A\"]\n1. e4\n\n[Event \"P\"]\n[FEN \"6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 31\"]",
     {"A|Kein|Kein||||-|1", "P|Kein|Kein||||kg, td, f; g; h; / kg( f= g= h= b|0"}},
    {"[FEN \"6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 31\"]\nRd8+ Rxd8#\n",
     {"Kein|Kein|Kein||||kg, td, f; g; h; / kg( f= g= h= b|2"}},
    // A FEN that is none, or the start position, shows nothing and makes no game alone.
    {"[Event \"A\"]\n[FEN \"k7/8\"]\n\n[Event \"B\"]\n"
     "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n",
     {}},
};

TEST(DecideHasGamesTest, AHeaderIsOneRunOfTagLines) {
  for (const HeaderRunCase& c : kHeaderRuns) {
    SCOPED_TRACE(std::string(c.pgn));
    std::vector<std::string> games;
    for (const game::GameRecord& game : ReadAll(c.pgn)) games.push_back(Summary(game));
    EXPECT_EQ(games, c.games);
  }
}

TEST(DecideHasGamesTest, TheDecidingPassFindsWhatTheOutputPassStores) {
  std::vector<std::string> inputs = {"",
                                     "1. e4 e5",
                                     Game(kTags, ""),
                                     Game(kTags, "1-0"),
                                     Game(kTags, "+= TN 1-0 *"),
                                     Game(kTags, "1. e4"),
                                     Game(kTags, "Kh2"),
                                     Game(kTags, "{1. e4} ; 1. e4\n%1. e4"),
                                     "[FEN \"k7/8/1K6/8/8/8/8/7R w - - 0 1\"]",
                                     "[Event \"A\"]\n[FEN \"8/8\"]\n\n1-0",
                                     "[Event \"A\"] [White \"B\"] sixteenth 1. e4"};
  for (const HeaderRunCase& c : kHeaderRuns) inputs.emplace_back(c.pgn);
  for (const std::string& pgn : inputs) {
    SCOPED_TRACE(pgn);
    OpenedInput input{std::make_unique<fakes::MemorySource>(pgn), Windows1252()};
    const Decision decision = DecideHasGames(input);
    EXPECT_TRUE(decision.read);
    EXPECT_EQ(decision.has_games, !ReadAll(pgn).empty());
  }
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
