#include "game/game_record.h"

#include <algorithm>
#include <utility>

namespace pgn2dots::game {

TZug::TZug(std::initializer_list<ZugPaar> pairs) {
  for (const ZugPaar& pair : pairs) push_back(pair);
}

void TZug::push_back(const ZugPaar& pair) {
  std::copy(pair.Z1.begin(), pair.Z1.end(), Room(pair.Z1.size()));
  length_ += pair.Z1.size();
  AddWhite();
  std::copy(pair.Z2.begin(), pair.Z2.end(), Room(pair.Z2.size()));
  length_ += pair.Z2.size();
  AddBlack();
}

void TZug::clear() {
  pairs_.clear();
  length_ = 0;
  first_number_ = 1;
  if (text_.size() > kGiantText) text_.Release();
}

void TZug::swap(TZug& other) noexcept {
  text_.swap(other.text_);
  std::swap(length_, other.length_);
  pairs_.swap(other.pairs_);
  std::swap(first_number_, other.first_number_);
}

bool TZug::operator==(const TZug& other) const {
  if (size() != other.size() || first_number_ != other.first_number_) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if (Z1(i) != other.Z1(i) || Z2(i) != other.Z2(i)) return false;
  }
  return true;
}

void TZug::Grow(std::size_t more) { text_.Grow(length_ + more + kSpare); }

void TDatenRec::Clear() {
  for (std::u16string* text : Texts()) text->clear();
  Zug.clear();
}

bool StoreGame(TDatenRec& current, TZug& current_zug, GameSink& daten) {
  if (current_zug.empty()) return false;
  // Studies, puzzles and opening books name no players.
  for (std::u16string* name : {&current.Event, &current.NameWhite, &current.NameBlack}) {
    if (name->empty()) name->append(kNoName);
  }
  if (current.WhiteElo.empty()) current.WhiteElo.push_back(u'0');
  if (current.BlackElo.empty()) current.BlackElo.push_back(u'0');
  current.Zug.swap(current_zug);
  daten.Add(current);
  current.Clear();
  current_zug.clear();
  return true;
}

}  // namespace pgn2dots::game
