#include "reader/game_list.h"

#include <string>

namespace pgn2dots::reader {

namespace {

/// A text of a game in a slot of the list larger than this (4 Ki units) is not kept for the next
/// one: the list is filled again and again, and long games in many of its slots would add up.
constexpr std::size_t kKeptSlotTextUnits = 1 << 12;

void Empty(std::u16string& text) {
  if (text.capacity() > kKeptSlotTextUnits) {
    std::u16string().swap(text);
  } else {
    text.clear();
  }
}

}  // namespace

void GameList::Clear() {
  // Behind the complete games at most the one being read has text.
  for (std::size_t i = 0; i <= complete_ && i < games_.size(); ++i) {
    game::GameRecord& header = games_[i].header;
    for (std::u16string* text : header.Texts()) Empty(*text);
    header.position.Clear();
    header.moves.clear();
    Empty(games_[i].tag_lines);
    Empty(games_[i].movetext);
  }
  complete_ = 0;
}

}  // namespace pgn2dots::reader
