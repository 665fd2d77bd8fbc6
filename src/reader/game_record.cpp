/*
 * Empties a game record for reuse, and stores a complete game in a sink by swapping its move pairs
 * in; after a store, both the record and the move list are empty.
 */
#include "reader/game_record.h"

namespace pgn2dots::reader {

void TDatenRec::Clear() {
  for (std::u16string* field : {&Event, &Site, &Date, &Round, &NameWhite, &NameBlack, &Result, &ECO,
                                &WhiteElo, &BlackElo}) {
    field->clear();
  }
  Zug.clear();
}

bool StoreGame(TDatenRec& current, TZug& current_zug, GameSink& daten) {
  if (current.Event.empty() || current.NameWhite.empty() || current.NameBlack.empty() ||
      current_zug.empty()) {
    // A refused game keeps its fields and moves untouched; clearing them is left to the caller.
    return false;
  }
  if (current.WhiteElo.empty()) current.WhiteElo = u"0";
  if (current.BlackElo.empty()) current.BlackElo = u"0";
  current.Zug.swap(current_zug);
  daten.Add(current);
  current.Clear();
  current_zug.clear();
  return true;
}

}  // namespace pgn2dots::reader
