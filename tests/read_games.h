#pragma once

#include <vector>

#include "base/byte_source.h"
#include "braille/convert_game.h"
#include "game/game_record.h"
#include "reader/game_stream.h"

namespace pgn2dots::testing {

/// Every game of a source that the output pass stores, with its moves converted: the reader's
/// games, each converted as a worker of the pipeline converts it.
inline game::TDaten ReadAllGames(base::ByteSource& source, const reader::AnsiDecoding& ansi) {
  class Texts final : public reader::MovetextSink {
   public:
    void Text(std::u16string_view chars) override { current.Movetext.append(chars); }
    void EndLine() override { current.Movetext.push_back(u' '); }
    void EndGame(game::TDatenRec& header) override {
      current.Header = header;
      texts.push_back(std::move(current));
      current = {};
    }
    game::GameText current;
    std::vector<game::GameText> texts;
  } texts;
  reader::ReadGames(source, ansi, texts);
  game::GameList stored;
  game::TZug zug;
  for (game::GameText& text : texts.texts) braille::ConvertGame(text, zug, stored);
  return stored.Daten;
}

}  // namespace pgn2dots::testing
