#include "reader/game_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/game_record.h"
#include "reader/tag_reader.h"

namespace pgn2dots::reader {
namespace {

// A long tag line of a tag that no record keeps is held only as far as it names its tag, and the
// tags read the same as from the whole lines: a kept value is held whole, also one whose name
// comes behind thousands of blanks.
TEST(GameListTest, HoldsLongTagLinesOnlyAsFarAsTheyMatter) {
  const std::vector<std::u16string> lines = {
      u"[Annotator \"" + std::u16string(100'000, u'x') + u"\"]",
      u"[Event \"" + std::u16string(10'000, u'y') + u"\"]",
      u"[" + std::u16string(20'000, u' ') + u"White \"Z\"]",
      u"[" + std::u16string(50'000, u'n') + u" \"v\"]",
      u"[Site \"Bad Kissingen\"]",
  };
  GameList list;
  std::u16string whole;
  for (const std::u16string& line : lines) {
    for (std::size_t at = 0; at < line.size(); at += 1000) {
      list.TagText(std::u16string_view(line).substr(at, 1000));
    }
    list.EndTagLine();
    whole += line + u"\n";
  }
  list.Text(u"1. e4");
  list.EndLine();
  list.EndGame();

  ASSERT_EQ(list.Games().size(), 1u);
  game::GameText& game = list.Games()[0];
  EXPECT_LT(game.tag_lines.size(), 10'000u + 20'000u + 3 * 8'192u);
  ReadTagLines(game.tag_lines, game.header);
  game::GameRecord expected;
  ReadTagLines(whole, expected);
  for (std::size_t i = 0; i < expected.Texts().size(); ++i) {
    EXPECT_EQ(*game.header.Texts()[i], *expected.Texts()[i]) << i;
  }
  EXPECT_EQ(game.header.event, std::u16string(10'000, u'y'));
  EXPECT_EQ(game.header.white_name, u"Z");
  EXPECT_EQ(game.header.site, u"Bad Kissingen");
}

}  // namespace
}  // namespace pgn2dots::reader
