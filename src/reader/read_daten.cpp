#include "reader/read_daten.h"

#include "reader/game_stream.h"
#include "support/kv_utils.h"

namespace pgn2dots::reader {

namespace {

/// Buffers keep at most this much memory from one game to the next.
constexpr std::size_t kKeptCapacity = 1 << 20;

}  // namespace

GameReader::GameReader(GameSink& daten) : daten_(daten), tags_(current_), moves_(current_zug_) {}

void GameReader::ReadTag(std::u16string_view line) {
  tags_.Begin();
  tags_.Read(line);
  tags_.End();
}

void GameReader::Text(std::u16string_view chars) {
  if (line_ == LineKind::kNone) StartLine(chars.front());
  if (line_ == LineKind::kTag) {
    tags_.Read(chars);
  } else {
    MovetextText(chars);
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

void GameReader::MovetextText(std::u16string_view chars) {
  if (!moves_wanted_) return;
  // The lines of a block of movetext are joined by single spaces: words end at a space or at the
  // end of a line. Only a space separates words; a tab belongs to the word.
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = chars.find(u' ', start);
    if (space == std::u16string_view::npos) {
      word_.append(chars.substr(start));
      return;
    }
    if (word_.empty()) {
      if (space > start) moves_.AddWord(chars.substr(start, space - start));
    } else {
      word_.append(chars.substr(start, space - start));
      EndWord();
    }
    start = space + 1;
  }
}

void GameReader::EndWord() {
  if (word_.empty()) return;
  moves_.AddWord(word_);
  word_.clear();
  // After a giant word ("a movetext word of 10 MB") the memory goes back.
  if (word_.capacity() > kKeptCapacity) word_.shrink_to_fit();
}

void GameReader::EndLine() {
  if (line_ == LineKind::kTag) {
    tags_.End();
  } else if (line_ == LineKind::kMovetext) {
    EndWord();
  }
  line_ = LineKind::kNone;
}

void GameReader::EndMovetext() {
  moves_.End();
  StoreGame(current_, current_zug_, daten_);
  // Stored or refused, the next game starts from nothing: no tag or move of this one carries over.
  current_.Clear();
  current_zug_.clear();
}

void GameReader::Finish() {
  if (mode_ == Mode::kMovetext) {
    EndMovetext();
  } else {
    StoreGame(current_, current_zug_, daten_);
  }
}

namespace {

/// Notes the first complete game and asks for no more.
class FirstGameProbe final : public GameSink {
 public:
  void Add(const TDatenRec&) override { found = true; }
  bool Satisfied() const override { return found; }
  bool found = false;
};

}  // namespace

bool ReadDaten(support::KvKonsole& konsole, InListe& in_liste, bool& has_games) {
  konsole.WriteKonsole(u"Daten bearbeiten...");
  FirstGameProbe probe;
  ReadGames(*in_liste.source, in_liste.ansi, probe);
  has_games = probe.found;
  konsole.WriteLnKonsole(has_games ? u"OK." : u"Keine Daten!");
  return true;
}

}  // namespace pgn2dots::reader
