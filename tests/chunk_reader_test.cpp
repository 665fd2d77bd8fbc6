#include "reader/chunk_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pgn2dots::reader {
namespace {

/// The Event of each game a reader completes, whether fed in one piece or read ahead.
std::vector<std::u16string> Events(ChunkReader& reading) {
  std::vector<std::u16string> events;
  for (const game::GameText& game : reading.Games()) events.push_back(game.header.event);
  reading.DropGames();
  return events;
}

// Whether a tag line behind a text would begin a game from nothing, as at the start of a text.
TEST(ChunkReaderTest, KnowsWhereATagLineBeginsAFreshGame) {
  const struct {
    std::u16string_view text;
    bool fresh;
  } cases[] = {
      {u"", true},
      {u"[Event \"E\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n", true},
      {u"1. e4 e5 1-0\n\n", true},
      {u"[Event \"E\"]\n", false},  // the header goes on
      {u"[Annotator \"A\"]\n", false},
      {u"[Site \"(x\"]\n1. e4\n", true},  // a tag line opens no group
      {u"[Site \"{x\"]\n1. e4\n", true},
      {u"1. e4 e5", false},  // the line is not complete
      {u"1. e4 e5  ", false},
      {u"1. e4 {offen\n", false},
      {u"1. e4 (1. d4\n", false},
      {u"1. e4 } e5\n", true},  // a "}" that closes nothing is text
      {u"1. e4 {x\n", false},
      {u"1. e4 (x\n[Event \"a\"]\n", false},  // a tag line in a group is group text
      {u"1. e4 (x\n[Event \"a)\"]\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ChunkReader reading;
    reading.Feed(c.text, 0);
    EXPECT_EQ(reading.TagLineStartsFreshGame(), c.fresh);
  }
}

// A text cut before a tag line behind the moves of a game: the second piece read by a new reader
// gives the games that one reading of the whole text gives, once the first reading has ended
// the game it was reading. A reader reset reads as a new one.
TEST(ChunkReaderTest, APieceReadAheadGivesTheGamesOfOneReading) {
  const std::u16string first =
      u"[Event \"1\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n\n"
      u"[Event \"2\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. d4 d5\n";
  const std::u16string second = u"[Event \"3\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. c4 c5 0-1\n";

  ChunkReader whole;
  whole.Feed(first + second, 0);
  whole.Finish();
  EXPECT_EQ(Events(whole), (std::vector<std::u16string>{u"1", u"2", u"3"}));

  ChunkReader before;
  before.Feed(first, 0);
  EXPECT_EQ(Events(before), std::vector<std::u16string>{u"1"});  // "2" is still being read
  ASSERT_TRUE(before.TagLineStartsFreshGame());
  before.EndGameBeforeTagLine();
  EXPECT_EQ(Events(before), std::vector<std::u16string>{u"2"});
  ChunkReader ahead;
  ahead.Feed(u"[Event \"x\"]\n1. h4 {offen", 0);
  ahead.Reset();
  ahead.Feed(second, first.size());
  ahead.Finish();
  EXPECT_EQ(Events(ahead), std::vector<std::u16string>{u"3"});
}

}  // namespace
}  // namespace pgn2dots::reader
