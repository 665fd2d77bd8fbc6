#include "reader/game_list.h"

#include <string>

#include "reader/tag_reader.h"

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

void GameList::TagText(std::u16string_view chars) {
  std::u16string& lines = Reading().tag_lines;
  if (tag_line_kept_ == false) return;
  lines.append(chars);
  // A long tag line whose value no record keeps (an annotator's essay, a line of a hundred
  // megabytes) is held only as far as it names its tag: the reading finds the same. Where the
  // name comes only behind thousands of blanks, the next look is at twice the length, so the looks
  // together read the line about twice.
  if (!tag_line_kept_ && lines.size() - tag_line_start_ > tag_line_look_at_) {
    tag_line_kept_ = TagLineKeepsValue(std::u16string_view(lines).substr(tag_line_start_));
    tag_line_look_at_ = 2 * (lines.size() - tag_line_start_);
  }
}

void GameList::EndTagLine() {
  std::u16string& lines = Reading().tag_lines;
  lines.push_back(u'\n');
  StartTagLine(lines.size());
}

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
  StartTagLine(0);
}

}  // namespace pgn2dots::reader
