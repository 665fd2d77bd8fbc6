#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_record.h"
#include "writer/composed_characters.h"
#include "writer/output_form.h"

namespace pgn2dots::writer {

/// Formats the games it is given and encodes them in the output's form (ASCII Braille in the
/// code page, Unicode Braille, BRF text for BrfLayout), an empty line between two of them (in
/// BRF, the mark of each game's start): the output text of a run of games, as bytes. Where the run
/// stands in the output (the byte-order mark, the empty line before it, the BRF lines and pages)
/// is the OutputAssembler's business.
class GameEncoder final : public game::GameSink {
 public:
  GameEncoder(OutputForm form, std::uint32_t code_page) : form_(form), code_page_(code_page) {}

  void Add(const game::GameRecord& game) override;
  /// The bytes of the games added since the last Clear().
  const std::string& Bytes() const { return bytes_; }
  /// True when a game was added since the last Clear().
  bool HasGames() const { return has_games_; }
  /// Starts a new run of games, keeping the memory.
  void Clear();

 private:
  /// Encodes text behind the bytes, in pieces that never split a surrogate pair.
  void Encode(std::u16string_view text);

  const OutputForm form_;
  const std::uint32_t code_page_;
  ComposedCharacters ascii_characters_;
  std::u16string composed_;  // a piece of ASCII Braille text, composed
  UnicodeBrailleEncoder unicode_braille_;
  BrfEncoder brf_;
  bool has_games_ = false;
  std::u16string text_;
  std::string bytes_;
};

/// The pieces a giant game's text is formatted and encoded in.
inline constexpr std::size_t kEncodePiece = 1 << 20;

}  // namespace pgn2dots::writer
