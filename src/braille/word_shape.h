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
  kResult,      // "1-0", "0-1", "1/2-1/2", "½-½", "1/2", "½": takes no place
  kMove,        // names a square, castles or is a null move: takes a half-move's place
  kNone,        // anything else ("+=", "TN", "ep", prose): dropped, takes no place
};

/// True for the annotation signs "!" and "?".
constexpr bool IsAnnotationSign(char16_t c) { return c == u'!' || c == u'?'; }

constexpr bool IsFileLetter(char16_t c) { return c >= u'a' && c <= u'h'; }
constexpr bool IsRankDigit(char16_t c) { return c >= u'1' && c <= u'8'; }

/// The signs that a NAG stands for ("$1" "!", ... "$6" "?!"); empty for every other NAG.
std::u16string_view NagSigns(std::uint32_t nag);

/// What a whole word of movetext is, and where its parts stand.
struct WordClass {
  WordKind kind;
  /// Characters of the glued move number before a move or annotation ("12." of "12.Nf3",
  /// "..." of "...Nf6").
  std::size_t prefix = 0;
  /// Annotation signs that end a move ("!?" of "Nf3!?").
  std::size_t signs = 0;
  /// The value of a NAG ("$14": 14), capped at a large number; 0 for other words.
  std::uint32_t nag = 0;
  bool is_nag = false;
};

/// Tells what a word of movetext is. A word ending in "." is a move number, unless it ends in
/// "e.p." behind a rank ("exd6e.p."). Digits followed by full stops and more are a glued move
/// number. What follows is a NAG when it is "$" and digits, an annotation when it is only "!" and
/// "?". Otherwise, with its trailing "!" and "?" set aside, it is a result when it is one of the
/// result forms, and a move when it holds a square (a file letter followed by a rank), is castling
/// ("O-O", "0-0-0", a check or mate sign behind it) or is a null move ("--", "Z0"); anything else
/// takes no place. A word longer than WordShape::kHead is a move only when it holds a square.
WordClass ClassifyWord(std::u16string_view word);

/// Reads a word of movetext one piece at a time, in no memory whatever its length, and tells
/// what it is as ClassifyWord does: a word of up to kHead characters is classified whole; a longer
/// one is a move number, an annotation, or a move when it holds a square (no result, castling or
/// null move is that long).
class WordShape {
 public:
  /// Reads the next characters of the word (never a space).
  void Add(const char16_t* begin, const char16_t* end);
  /// Forgets the word, for the next one.
  void Clear() { *this = WordShape(); }
  /// Whether any character was read.
  bool empty() const { return length_ == 0; }

  WordKind Kind() const;
  /// Full stops behind the digits the word begins with ("12..." and "...Nf6": 3; "e4": 0).
  std::size_t LeadingDots() const { return dots_; }

  /// Words this long are classified whole.
  static constexpr std::size_t kHead = 32;

 private:
  enum Phase : std::uint8_t { kDigits, kDots, kBody };

  std::size_t length_ = 0;
  std::array<char16_t, kHead> head_{};
  // For longer words: what the characters so far tell.
  Phase phase_ = kDigits;
  std::size_t digits_ = 0;
  std::size_t dots_ = 0;
  std::size_t body_length_ = 0;
  bool nag_possible_ = false;  // "$" and digits so far
  bool only_signs_ = true;     // the body is only "!" and "?" so far
  bool has_square_ = false;
  char16_t last_ = 0;
  std::array<char16_t, 5> tail_{};  // the last five characters, the latest last
};

}  // namespace pgn2dots::braille
