#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pgn2dots::braille {

/// What a word of movetext is to the move list.
enum class WordKind : std::uint8_t {
  kMoveNumber,  // ends in "." ("12.", "1...", "e.p."): skipped
  kAnnotation,  // a NAG ("$1") or only "!" and "?": joins the previous half-move
  kMove,        // takes a half-move's place
};

/// True for the annotation signs "!" and "?".
constexpr bool IsAnnotationSign(char16_t c) { return c == u'!' || c == u'?'; }

/// True for a draw written without a dash, as old collections end a game: "1/2" or "½".
constexpr bool IsDrawWithoutDash(std::u16string_view word) {
  return word == u"1/2" || word == u"\u00BD";
}

/// The signs that a NAG stands for ("$1" "!", ... "$6" "?!"); empty for every other NAG.
std::u16string_view NagSigns(std::uint32_t nag);

/// Reads a word of movetext one piece at a time and tells what it is: a move number, an
/// annotation, or a move, with the move number glued before it ("12.Nf3", "4...Be7") and the
/// annotation signs behind it ("Nf3+!") marked off, and whether it is the game's result.
///
/// A word is a move number when it ends in "."; digits followed by one or more "." and then more
/// characters are a glued move number, which is dropped. What follows is a NAG when it is "$"
/// and digits, an annotation when it is only "!" and "?", else a move whose trailing "!" and "?"
/// are set aside. A move holding a "-" is a result, unless it is castling ("O-O", "0-0-0+!");
/// so is a draw without a dash ("1/2", "½"). A move ending in "++" reads as ending in one "+".
class WordShape {
 public:
  /// Reads the next characters of the word (never a space).
  void Add(const char16_t* begin, const char16_t* end);
  /// Forgets the word, for the next one.
  void Clear() { *this = WordShape(); }
  /// Whether any character was read.
  bool empty() const { return length_ == 0; }

  WordKind Kind() const;
  /// Characters of the glued move number before a move or annotation ("12." of "12.Nf3").
  std::size_t Prefix() const { return phase_ == kBody ? prefix_ : 0; }
  /// Full stops behind the digits the word begins with ("12..." and "...Nf6": 3; "e4": 0).
  std::size_t LeadingDots() const { return prefix_ > digits_ ? prefix_ - digits_ : 0; }
  /// Annotation signs that end a move ("!?" of "Nf3!?").
  std::size_t TrailingSigns() const { return trailing_signs_; }
  /// The value of a NAG, when the word is one; capped at a large number.
  bool IsNag() const { return Kind() == WordKind::kAnnotation && first_ == u'$'; }
  std::uint32_t NagValue() const { return nag_value_; }
  /// A move that is the game's result: it holds a "-" and is no castling.
  bool IsResult() const;

 private:
  enum Phase { kDigits, kDots, kBody };
  void StartBody();
  void AddBody(char16_t c);
  /// A character of the move once its first "x" and "+" and an "=" with the character after it
  /// are gone, which is what castling is told by.
  void AddCore(char16_t c);
  /// True once nothing more read can change the kind, castling or the NAG.
  bool Settled() const { return phase_ == kBody && core_dead_ && !nag_possible_ && !only_signs_; }

  /// The first characters of the word, enough to tell "1/2".
  static constexpr std::size_t kHead = 3;

  std::size_t length_ = 0;
  std::array<char16_t, kHead> head_{};
  char16_t last_ = 0;
  bool has_dash_ = false;
  Phase phase_ = kDigits;
  std::size_t digits_ = 0;  // leading digits, while they may still be a move number
  char16_t first_digit_ = 0;
  std::size_t prefix_ = 0;  // digits and dots of a glued move number
  std::size_t body_length_ = 0;
  char16_t first_ = 0;  // of the body
  bool nag_possible_ = false;
  std::uint32_t nag_value_ = 0;
  bool only_signs_ = true;
  std::size_t trailing_signs_ = 0;
  // The castling test: the core so far, unless it can no longer be castling.
  std::array<char16_t, 5> core_{};
  std::size_t core_length_ = 0;
  bool core_dead_ = false;
  bool capture_seen_ = false;
  bool check_seen_ = false;
  bool equals_seen_ = false;
  bool drop_next_ = false;  // the character after the first "=" goes
  std::size_t checks_ = 0;  // "+" in a row from the first: all but one go when the move ends
};

}  // namespace pgn2dots::braille
