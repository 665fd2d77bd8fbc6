#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/unit_buffer.h"

namespace pgn2dots::game {

/// Characters kept spare behind the room of a move list's text, and behind the room of the move
/// line the writer builds from it, so that a text of up to this many characters (a half-move, a
/// short word) may be copied by one fixed move of this many characters, reading and writing
/// past its end into the spare characters.
inline constexpr std::size_t kSpareRoom = 8;

/// The moves of one game, pair by pair; the pairs are numbered from the game's first move
/// number (1 unless the movetext names another, as a study from move 20 does).
///
/// The half-moves stand one after the other in one text, so that a game's moves cost no memory
/// and no copying of their own each: a half-move is built in place at the end of the text
/// (`Room`, then `AddWhite` or `AddBlack`).
class MoveList {
 public:
  /// Number of pairs.
  std::size_t size() const { return pairs_.size(); }
  /// The number of the first pair; each pair after it has the next number.
  std::uint64_t FirstNumber() const { return first_number_; }
  void SetFirstNumber(std::uint64_t number) { first_number_ = number; }
  bool empty() const { return pairs_.empty(); }
  /// White's half-move of the pair at `index` (counted from 0).
  std::u16string_view White(std::size_t index) const {
    return Between(index == 0 ? 0 : pairs_[index - 1].black_end, pairs_[index].white_end);
  }
  /// Black's half-move of the pair at `index`; empty when the moves ended after white's.
  std::u16string_view Black(std::size_t index) const {
    return Between(pairs_[index].white_end, pairs_[index].black_end);
  }
  /// Drops every pair, keeping the memory for the next game (unless a giant game took much).
  void clear();
  void swap(MoveList& other) noexcept;

  /// Room for `more` characters behind what the text holds (and kSpareRoom to spare, which
  /// readers of a half-move may read but never use); the address changes as the text grows.
  char16_t* Room(std::size_t more) {
    if (length_ + more + kSpareRoom > text_.size()) [[unlikely]]
      Grow(more);
    return text_.data() + length_;
  }
  /// The characters of the text, for building a half-move in place.
  char16_t* Text() { return text_.data(); }
  /// Characters of the text in use (half-moves and what is being built behind them).
  std::size_t Length() const { return length_; }
  /// Sets the characters in use: what was written into the room, or back to an earlier length.
  void SetLength(std::size_t length) { length_ = length; }
  /// Where the next half-move begins: the end of the last one.
  std::size_t HalfMovesEnd() const { return pairs_.empty() ? 0 : pairs_.back().black_end; }
  /// The characters from HalfMovesEnd() to Length() become white's half-move of a new pair.
  void AddWhite() { pairs_.push_back({length_, length_}); }
  /// The characters from HalfMovesEnd() to Length() become black's half-move of the last pair.
  void AddBlack() { pairs_.back().black_end = length_; }
  /// The characters from HalfMovesEnd() to Length() join the last half-move, white's or black's.
  void ExtendLastHalfMove() {
    PairEnds& last = pairs_.back();
    if (last.black_end == last.white_end) last.white_end = length_;
    last.black_end = length_;
  }
  /// Withdraws black's half-move of the last pair.
  void RemoveBlack() {
    pairs_.back().black_end = pairs_.back().white_end;
    length_ = pairs_.back().white_end;
  }
  /// Withdraws the last pair.
  void RemoveLastPair() {
    pairs_.pop_back();
    length_ = HalfMovesEnd();
  }

 private:
  /// A text larger than this is given back when the game is done.
  static constexpr std::size_t kGiantText = 1 << 20;

  struct PairEnds {
    std::size_t white_end;  // end of white's half-move in the text
    std::size_t black_end;  // end of black's: the same as white_end when there is none
  };

  void Grow(std::size_t more);
  std::u16string_view Between(std::size_t begin, std::size_t end) const {
    return std::u16string_view(text_.data() + begin, end - begin);
  }

  base::UnitBuffer text_;  // used up to length_; its size is the room
  std::size_t length_ = 0;
  std::vector<PairEnds> pairs_;
  std::uint64_t first_number_ = 1;
};

/// What stands for white's half-move when a game begins with black's ("20... Rc7").
inline constexpr std::u16string_view kNoWhiteHalfMove = u"...";
/// What stands for a name or an event that a game's header lacks or leaves empty.
inline constexpr std::u16string_view kNoName = u"Kein";

/// Where a game starts when its FEN tag names a position other than the start position: the
/// pieces of each side in Braille ("kb+ th,"), and who moves first.
struct StartingPosition {
  bool shown = false;
  bool black_to_move = false;
  std::u16string white;
  std::u16string black;

  void Clear() {
    shown = false;
    black_to_move = false;
    white.clear();
    black.clear();
  }
};

/// One game: its header texts in their final form, the position it starts from and its move
/// pairs.
struct GameRecord {
  std::u16string event;
  std::u16string site;
  std::u16string date;
  std::u16string round;
  std::u16string white_name;
  std::u16string black_name;
  std::u16string result;
  std::u16string eco;
  std::u16string white_elo;
  std::u16string black_elo;
  std::u16string fen;  // the FEN tag as it stands
  StartingPosition position;
  MoveList moves;

  /// The header texts.
  std::array<std::u16string*, 11> Texts() {
    return {&event,  &site, &date,      &round,     &white_name, &black_name,
            &result, &eco,  &white_elo, &black_elo, &fen};
  }
  /// Empties every field, keeping the memory for the next game.
  void Clear();
};

/// A game as the reader hands it on, not yet read: its tag lines as the clean-up left them (each
/// ended by "\n") and its movetext, the lines joined by single spaces; and the header fields, which
/// the converting thread reads from the tag lines (reader::ReadTagLines; the record's move pairs
/// stay empty).
struct GameText {
  std::u16string tag_lines;
  std::u16string movetext;
  GameRecord header;
};

/// Where stored games go: the encoder of the output, the probe of the deciding pass, a list for
/// tests.
class GameSink {
 public:
  virtual ~GameSink() = default;
  /// Takes one complete game; the record is reused by the caller after the call.
  virtual void Add(const GameRecord& game) = 0;
};

/// Stores the current game in `sink` when it has at least one move pair or a starting position
/// to show, with "Kein" for a missing Event, White or Black and "0" for missing ratings, and then
/// empties the record and the move list. A game with neither is refused and left as it is.
/// Returns whether the game was stored. (Only a game whose header has at least one tag line gets
/// here.)
bool StoreGame(GameRecord& current, MoveList& moves, GameSink& sink);

}  // namespace pgn2dots::game
