#include "writer/game_encoder.h"

#include <algorithm>

#include "platform/platform.h"
#include "writer/format_game.h"

namespace pgn2dots::writer {

namespace {

/// The encoder's formatted text is kept for the next batch up to this size (64 Ki units): one
/// encoder serves many batches, and a giant game's text would stay with it.
constexpr std::size_t kKeptFormattedUnits = 1 << 16;

}  // namespace

void GameEncoder::Add(const game::GameRecord& game) {
  text_.clear();
  const auto hand_on = [this](std::u16string_view piece) { Encode(piece); };
  if (form_ == OutputForm::kBrf) {
    // The header texts in Basisschrift, the moves in the notation's cells.
    brf_.StartGame(bytes_);
    AppendPlayersLine(game, text_);
    brf_.AddHeaderText(text_, bytes_);
    brf_.EndLine(bytes_);
    text_.clear();
    AppendEventLine(game, text_);
    brf_.AddHeaderText(text_, bytes_);
    brf_.EndLine(bytes_);
    text_.clear();
    if (game.position.shown) {
      // The words in Basisschrift, the pieces in the notation's cells: the line breaks between
      // pieces, never inside one.
      ForEachPositionPart(game.position, [this](std::u16string_view text, bool is_header) {
        if (is_header) {
          brf_.AddHeaderText(text, bytes_);
        } else {
          brf_.AddNotation(text, bytes_);
        }
      });
      brf_.EndLine(bytes_);
    }
    has_games_ = true;
    if (game.moves.empty()) return;
    AppendMoveLine(game.moves, text_, kEncodePiece, hand_on);
    Encode(text_);
    brf_.AddHeaderText(game.result, bytes_);
    brf_.EndLine(bytes_);
    return;
  }
  if (has_games_) text_.append(u"\r\n");
  has_games_ = true;
  FormatGame(game, text_, kEncodePiece, hand_on);
  Encode(text_);
}

void GameEncoder::Clear() {
  has_games_ = false;
  bytes_.clear();
  // What a giant game took is not kept for the next batch.
  if (text_.capacity() > kKeptFormattedUnits) std::u16string().swap(text_);
  if (composed_.capacity() > kKeptFormattedUnits) std::u16string().swap(composed_);
  if (bytes_.capacity() > kEncodePiece) std::string().swap(bytes_);
}

void GameEncoder::Encode(std::u16string_view text) {
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), kEncodePiece);
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    switch (form_) {
      case OutputForm::kAsciiBraille:
        // Letters with combining marks composed, as the Braille forms read them.
        composed_.clear();
        ascii_characters_.Add(
            text.substr(0, piece),
            [this](char32_t c) {
              if (c > 0xFFFF) {
                composed_.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                composed_.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
              } else {
                composed_.push_back(static_cast<char16_t>(c));
              }
            },
            [this](std::u16string_view run) { composed_.append(run); });
        platform::AppendEncodedText(code_page_, composed_, bytes_);
        break;
      case OutputForm::kUnicodeBraille:
        unicode_braille_.Add(text.substr(0, piece), bytes_);
        break;
      case OutputForm::kBrf:
        brf_.AddNotation(text.substr(0, piece), bytes_);
        break;
    }
    text.remove_prefix(piece);
  }
}

}  // namespace pgn2dots::writer
