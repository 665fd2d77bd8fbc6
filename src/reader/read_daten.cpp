#include "reader/read_daten.h"

#include "base/errors.h"
#include "reader/game_stream.h"

namespace pgn2dots::reader {

GameReader::GameReader(game::GameSink& daten)
    : daten_(daten), tags_(current_), moves_(current_zug_, daten.KeepsHalfMoves()) {}

void GameReader::ReadTag(std::u16string_view line) {
  tags_.Begin();
  tags_.Read(line);
  tags_.End();
}

void GameReader::Text(std::u16string_view chars) {
  if (line_ == LineKind::kNone) StartLine(chars.front());
  if (line_ == LineKind::kTag) {
    tags_.Read(chars);
  } else if (moves_wanted_) {
    // The lines of a block of movetext are joined by single spaces.
    moves_.Text(chars);
  }
}

void GameReader::StartLine(char16_t first) {
  if (first == u'[') {
    if (mode_ == Mode::kMovetext) EndMovetext();
    mode_ = Mode::kHeader;
    line_ = LineKind::kTag;
    tags_.Begin();
    return;
  }
  if (mode_ == Mode::kHeader) {
    // Moves of a game refused for missing tags never reach the next game.
    current_zug_.clear();
    mode_ = Mode::kMovetext;
    // No tag line can come before this block of movetext ends, so a game without Event, White
    // or Black will be refused: its moves need not be converted at all.
    moves_wanted_ =
        !current_.Event.empty() && !current_.NameWhite.empty() && !current_.NameBlack.empty();
  }
  line_ = LineKind::kMovetext;
}

void GameReader::EndLine() {
  if (line_ == LineKind::kTag) {
    tags_.End();
  } else if (line_ == LineKind::kMovetext) {
    moves_.EndWord();
  }
  line_ = LineKind::kNone;
}

void GameReader::EndMovetext() {
  moves_.End();
  game::StoreGame(current_, current_zug_, daten_);
  // Stored or refused, the next game starts from nothing: no tag or move of this one carries over.
  current_.Clear();
  current_zug_.clear();
}

void GameReader::Finish() {
  if (mode_ == Mode::kMovetext) {
    EndMovetext();
  } else {
    game::StoreGame(current_, current_zug_, daten_);
  }
}

namespace {

/// Notes the first complete game and asks for no more.
class FirstGameProbe final : public game::GameSink {
 public:
  void Add(const game::TDatenRec&) override { found = true; }
  bool Satisfied() const override { return found; }
  bool KeepsHalfMoves() const override { return false; }
  bool found = false;
};

}  // namespace

bool ReadDaten(support::KvKonsole& konsole, std::u16string_view indatei, InListe& in_liste,
               bool& has_games) {
  konsole.WriteKonsole(u"Daten bearbeiten...");
  FirstGameProbe probe;
  try {
    ReadGames(*in_liste.source, in_liste.ansi, probe);
  } catch (const base::InOutError&) {
    // The input could not be read again, or changed since it was loaded.
    ReportLoadFailure(konsole, indatei);
    return false;
  }
  has_games = probe.found;
  konsole.WriteLnKonsole(has_games ? u"OK." : u"Keine Daten!");
  return true;
}

}  // namespace pgn2dots::reader
