#include "pipeline/game_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pgn2dots::pipeline {
namespace {

/// A feed that notes how many games each batch handed on holds; refuses from hand-on `refuse_at`
/// on, as a stopping run does.
class CountingFeed final : public UnitFeed<GameBatch> {
 public:
  explicit CountingFeed(std::size_t refuse_at = SIZE_MAX) : refuse_at_(refuse_at) {}
  GameBatch& Current() override {
    EXPECT_FALSE(stopped_) << "a batch was touched after the run stopped";
    return batch_;
  }
  bool HandOn() override {
    EXPECT_FALSE(stopped_) << "a batch was handed on after the run stopped";
    if (handed_on.size() == refuse_at_) {
      stopped_ = true;
      return false;
    }
    handed_on.push_back(batch_.games.Games().size());
    batch_.Clear();
    return true;
  }

  std::vector<std::size_t> handed_on;  // games per batch

 private:
  const std::size_t refuse_at_;
  GameBatch batch_;
  bool stopped_ = false;
};

/// Hands `games` games to the batcher, each with a tag line of `tag_units` units and a movetext
/// line of `movetext_units`, then finishes.
void ReadGames(GameBatcher& batcher, int games, std::size_t tag_units, std::size_t movetext_units) {
  for (int i = 0; i < games && !batcher.Satisfied(); ++i) {
    if (tag_units > 0) {
      batcher.TagText(std::u16string(tag_units, u'x'));
      batcher.EndTagLine();
    }
    batcher.Text(std::u16string(movetext_units, u'e'));
    batcher.EndLine();
    batcher.EndGame();
  }
  batcher.Finish();
}

// A batch is handed on at the end of the game that fills it, counting the tag lines with
// the movetext: games of long headers and short moves make small batches too.
TEST(GameBatcherTest, HandsOnWholeGamesOnceTheyHoldEnoughText) {
  const struct {
    std::size_t tag_units;
    std::size_t movetext_units;
    std::size_t batch_units;
    std::vector<std::size_t> handed_on;
  } cases[] = {
      {0, 5, 12, {3, 3, 3, 1}},     // 15 units after the third game
      {100, 1, 250, {3, 3, 3, 1}},  // the headers fill the batches
      {0, 5, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {0, 5, 1000, {10}},  // the last batch goes on at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.tag_units << " + " << c.movetext_units << " units, " << c.batch_units);
    CountingFeed feed;
    GameBatcher batcher(feed, c.batch_units);
    ReadGames(batcher, 10, c.tag_units, c.movetext_units);
    EXPECT_EQ(feed.handed_on, c.handed_on);
  }
}

// Once the run stops, the batcher touches no batch again and asks the reading to end.
TEST(GameBatcherTest, StopsWithTheRun) {
  CountingFeed feed(/*refuse_at=*/2);
  GameBatcher batcher(feed, 1);
  ReadGames(batcher, 10, 0, 5);
  EXPECT_TRUE(batcher.Satisfied());
  EXPECT_EQ(feed.handed_on, (std::vector<std::size_t>{1, 1}));
}

}  // namespace
}  // namespace pgn2dots::pipeline
