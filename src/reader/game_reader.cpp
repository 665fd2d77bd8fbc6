#include "reader/game_reader.h"

namespace pgn2dots::reader {

void GameReader::Text(std::u16string_view chars) {
  if (line_ == LineKind::kNone) StartLine(chars.front());
  if (line_ == LineKind::kTag) {
    games_.TagText(chars);
  } else if (has_tag_line_) {
    // Movetext before the first tag line is no game: it need not go on at all.
    games_.Text(chars);
  }
}

void GameReader::StartLine(char16_t first) {
  if (first == u'[') {
    // A tag line ends the game in movetext before it and begins a header.
    if (mode_ == Mode::kMovetext) {
      EndMovetext();
      mode_ = Mode::kHeader;
    }
    line_ = LineKind::kTag;
    has_tag_line_ = true;
    return;
  }
  mode_ = Mode::kMovetext;
  line_ = LineKind::kMovetext;
}

void GameReader::EndLine() {
  if (line_ == LineKind::kTag) {
    games_.EndTagLine();
  } else if (line_ == LineKind::kMovetext && has_tag_line_) {
    games_.EndLine();
  }
  line_ = LineKind::kNone;
}

void GameReader::EmptyLine() {
  // A header ends at the first line that is no tag line, even one that is empty.
  if (has_tag_line_) mode_ = Mode::kMovetext;
}

void GameReader::EndMovetext() {
  // Stored or refused, the next game starts from nothing: no tag of this one carries over.
  if (has_tag_line_) games_.EndGame();
  has_tag_line_ = false;
}

void GameReader::Finish() {
  // Tags behind the last movetext are an entry too (a position may be all it has).
  EndMovetext();
}

}  // namespace pgn2dots::reader
