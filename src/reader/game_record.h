#pragma once

#include <string>
#include <vector>

namespace pgn2dots::reader {

/// One move pair in Braille form: white's half-move and black's (empty when the moves ended
/// after white's).
struct ZugPaar {
  std::u16string Z1;
  std::u16string Z2;
  bool operator==(const ZugPaar&) const = default;
};

/// The moves of one game, pair by pair; a pair's number is its position, counted from 1.
using TZug = std::vector<ZugPaar>;

/// One game: ten header texts in their final form and its move pairs.
struct TDatenRec {
  std::u16string Event;
  std::u16string Site;
  std::u16string Date;
  std::u16string Round;
  std::u16string NameWhite;
  std::u16string NameBlack;
  std::u16string Result;
  std::u16string ECO;
  std::u16string WhiteElo;
  std::u16string BlackElo;
  TZug Zug;

  /// Empties every field, keeping the memory for the next game.
  void Clear();
  bool operator==(const TDatenRec&) const = default;
};

/// The stored games of a run, in input order.
using TDaten = std::vector<TDatenRec>;

/// Where stored games go: a list for tests, the output file for a run, a counter that stops the
/// reading as soon as the first game is known.
class GameSink {
 public:
  virtual ~GameSink() = default;
  /// Takes one complete game; the record is reused by the reader after the call.
  virtual void Add(const TDatenRec& game) = 0;
  /// True when the sink needs no further games (the reading may stop early).
  virtual bool Satisfied() const { return false; }
};

/// A sink that keeps every game.
class GameList final : public GameSink {
 public:
  void Add(const TDatenRec& game) override { Daten.push_back(game); }
  TDaten Daten;
};

/// Stores the current game in `daten` when it is complete (Event, White, Black and at least one
/// move pair), with "0" for missing ratings, and then empties the record and the move list.
/// An incomplete game is refused and left as it is. Returns whether the game was stored.
bool StoreGame(TDatenRec& current, TZug& current_zug, GameSink& daten);

}  // namespace pgn2dots::reader
