#include "writer/game_encoder.h"

#include <algorithm>

#include "platform/platform.h"
#include "writer/format_game.h"

namespace pgn2dots::writer {

namespace {

/// The formatted text of a game is kept for the next one up to this size.
constexpr std::size_t kKeptTextUnits = 1 << 16;

}  // namespace

void GameEncoder::Add(const game::GameRecord& game) {
  text_.clear();
  if (form_ == OutputForm::kBrf) {
    brf_.StartGame(bytes_);
  } else if (has_games_) {
    text_.append(u"\r\n");
  }
  has_games_ = true;
  FormatGame(game, text_, kEncodePiece, [this](std::u16string_view piece) { Encode(piece); });
  Encode(text_);
}

void GameEncoder::Clear() {
  has_games_ = false;
  bytes_.clear();
  // What a giant game took is not kept for the next run.
  if (text_.capacity() > kKeptTextUnits) std::u16string().swap(text_);
  if (bytes_.capacity() > kEncodePiece) std::string().swap(bytes_);
}

void GameEncoder::Encode(std::u16string_view text) {
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), kEncodePiece);
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    switch (form_) {
      case OutputForm::kAsciiBraille:
        platform::AppendEncodedText(code_page_, text.substr(0, piece), bytes_);
        break;
      case OutputForm::kUnicodeBraille:
        unicode_braille_.Add(text.substr(0, piece), bytes_);
        break;
      case OutputForm::kBrf:
        brf_.Add(text.substr(0, piece), bytes_);
        break;
    }
    text.remove_prefix(piece);
  }
}

}  // namespace pgn2dots::writer
