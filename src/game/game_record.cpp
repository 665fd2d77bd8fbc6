/*
 * Empties move lists and game records between games while keeping their memory, and stores a
 * finished game: StoreGame fills missing header values, swaps the built move list into the record,
 * hands the record to the sink, then clears both.
 */
#include "game/game_record.h"

#include <algorithm>
#include <utility>

namespace pgn2dots::game {

void MoveList::clear() {
  pairs_.clear();
  length_ = 0;
  first_number_ = 1;
  // Only a room larger than kGiantText characters is given back; smaller rooms stay for the next
  // game.
  if (text_.size() > kGiantText) text_.Release();
}

void MoveList::swap(MoveList& other) noexcept {
  text_.swap(other.text_);
  std::swap(length_, other.length_);
  pairs_.swap(other.pairs_);
  std::swap(first_number_, other.first_number_);
}

void MoveList::Grow(std::size_t more) { text_.Grow(length_ + more + kSpareRoom); }

void GameRecord::Clear() {
  for (std::u16string* text : Texts()) text->clear();
  position.Clear();
  moves.clear();
}

bool StoreGame(GameRecord& current, MoveList& moves, GameSink& sink) {
  if (moves.empty() && !current.position.shown) return false;
  // Studies, puzzles and opening books name no players.
  for (std::u16string* name : {&current.event, &current.white_name, &current.black_name}) {
    if (name->empty()) name->append(kNoName);
  }
  if (current.white_elo.empty()) current.white_elo.push_back(u'0');
  if (current.black_elo.empty()) current.black_elo.push_back(u'0');
  // Swapping moves the built pairs into the record without copying their text, and gives the
  // caller's list the record's old one.
  current.moves.swap(moves);
  sink.Add(current);
  current.Clear();
  // Empties what the swap handed back, so the next game starts from no pairs.
  moves.clear();
  return true;
}

}  // namespace pgn2dots::game
