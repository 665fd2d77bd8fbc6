#include "reader/game_reader.h"

namespace pgn2dots::reader {

void GameReader::Text(std::u16string_view chars) {
  if (state_.line == LineKind::kNone) StartLine(chars.front());
  if (state_.line == LineKind::kTag) {
    tags_.Read(chars);
  } else if (state_.moves_wanted) {
    games_.Text(chars);
  }
}

void GameReader::StartLine(char16_t first) {
  if (first == u'[') {
    EndGameBeforeTagLine();
    state_.line = LineKind::kTag;
    state_.has_tag_line = true;
    tags_.Begin();
    return;
  }
  if (state_.mode == Mode::kHeader) {
    state_.mode = Mode::kMovetext;
    // Movetext before the first tag line is no game: it need not go on at all.
    state_.moves_wanted = state_.has_tag_line;
  }
  state_.line = LineKind::kMovetext;
}

void GameReader::EndLine() {
  if (state_.line == LineKind::kTag) {
    tags_.End();
  } else if (state_.line == LineKind::kMovetext && state_.moves_wanted) {
    games_.EndLine();
  }
  state_.line = LineKind::kNone;
}

void GameReader::EndMovetext() {
  if (state_.moves_wanted) games_.EndGame(current_);
  // Stored or refused, the next game starts from nothing: no tag of this one carries over.
  current_.Clear();
  state_.has_tag_line = false;
}

void GameReader::Reset() {
  current_.Clear();
  state_ = StreamState{};
}

void GameReader::EndGameBeforeTagLine() {
  if (state_.mode == Mode::kMovetext) EndMovetext();
  state_ = state_.BeforeTagLine();
}

void GameReader::Finish() {
  // Tags behind the last movetext make no game: a game needs at least one move pair.
  if (state_.mode == Mode::kMovetext) EndMovetext();
}

}  // namespace pgn2dots::reader
