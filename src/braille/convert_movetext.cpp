#include "braille/convert_movetext.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/unit_scan.h"
#include "braille/word_shape.h"
#include "support/braille_digits.h"

namespace pgn2dots::braille {

namespace {

constexpr char16_t kPromotionSign = u'"';

constexpr bool IsBrailleDigit(char16_t c) { return c >= u'1' && c <= u'9'; }

/// What an ASCII character of a SAN word means to the conversion, beyond being written.
enum MoveChar : std::uint32_t {
  kOther = 0,
  kCapture = 1 << 16,
  kCheck = 2 << 16,
  kPromotion = 3 << 16,
  kDash = 4 << 16,
  kSpace = 5 << 16,  // separates words: never part of one
};

/// For each ASCII character its MoveChar and, in the low half, how it is written: digits 1 to 9
/// as Braille digit signs, the rest as it is.
constexpr std::array<std::uint32_t, 128> kMoveChars = [] {
  std::array<std::uint32_t, 128> chars{};
  for (char16_t c = 0; c < 128; ++c) chars[c] = IsBrailleDigit(c) ? support::BrailleDigit(c) : c;
  chars[u'x'] |= kCapture;
  chars[u'+'] |= kCheck;
  chars[u'='] |= kPromotion;
  chars[u'-'] |= kDash;
  chars[u' '] |= kSpace;
  return chars;
}();

/// How the conversion writes a character of a move: by the low half of its kMoveChars entry.
constexpr char16_t WrittenAs(std::uint32_t entry) { return static_cast<char16_t>(entry & 0xFFFFu); }

}  // namespace

std::u16string DigitsToBraille(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c < 128) c = WrittenAs(kMoveChars[c]);
  }
  return result;
}

namespace {

/// What converting a move gave.
struct ConvertedHalfMove {
  std::size_t length;  // of the half-move: at most one more than the move's
  bool has_dash;       // the move held a "-" (a result such as "1-0", or castling)
  bool castles;
};

constexpr bool IsFileLetter(char16_t c) { return c >= u'a' && c <= u'h'; }

constexpr bool IsPromotionLetter(char16_t c) {
  return c == u'Q' || c == u'R' || c == u'B' || c == u'N';
}

/// Converts the SAN move `move`, its `move_length` characters, into its Braille half-move at
/// `text`, which may be the move itself or stand before it, and has room for one character more:
/// the first "x" and the first "+" go and give the sign before the last two characters, digits
/// become Braille digit signs, "=Q" the promotion sign and the piece, "O-O" and "0-0" "jj",
/// and a piece letter at the start its Braille sign.
ConvertedHalfMove ConvertMove(const char16_t* const move, const std::size_t move_length,
                              char16_t* const text) {
  // One step over the move writes what stays, at or behind where it was read.
  std::size_t length = 0;
  std::size_t equals = std::u16string::npos;  // where the first "=" stands in what stays
  char16_t last_kept = 0;
  bool capture = false;
  bool check = false;
  bool has_dash = false;
  std::size_t capture_at = 0;  // where the first "x" and "+" stood in the move
  std::size_t check_at = 0;
  for (std::size_t i = 0; i < move_length; ++i) {
    const char16_t c = move[i];
    const std::uint32_t entry = c < 128 ? kMoveChars[c] : c;
    const std::uint32_t kind = entry & 0xFFFF0000u;
    if (kind != kOther) [[unlikely]] {
      if (kind == kSpace) continue;
      if (kind == kCapture && !capture) {
        capture = true;
        capture_at = i;
        continue;
      }
      if (kind == kCheck && !check) {
        check = true;
        check_at = i;
        continue;
      }
      if (kind == kPromotion && equals == std::u16string::npos) equals = length;
      if (kind == kDash) has_dash = true;
    }
    last_kept = c;
    text[length++] = WrittenAs(entry);
  }

  // "e8=Q": the promoted piece is taken from the last character, and "=Q" goes.
  bool promotion = equals != std::u16string::npos;
  char16_t promotion_piece = 0;
  if (promotion) [[unlikely]] {
    const std::size_t erased = equals + 1 < length ? 2 : 1;
    if (erased == 2) promotion_piece = PieceToBraille(last_kept);
    std::copy(text + equals + erased, text + length, text + equals);
    length -= erased;
  } else if (IsPromotionLetter(last_kept)) [[unlikely]] {
    // A pawn's promotion written without "=" ("e8Q", "bxa8N+") reads as if "=" stood before
    // the piece: a file, optionally "x" and a second file, the rank 1 or 8, the piece, and at
    // most a "+". It is the only way the half-move grows beyond the move.
    const std::size_t files = length - 2;  // at least one when the test gets that far
    const bool bare_promotion = (length == 3 || length == 4) && IsFileLetter(text[0]) &&
                                IsFileLetter(text[files - 1]) &&
                                (text[files] == support::BrailleDigit(u'1') ||
                                 text[files] == support::BrailleDigit(u'8')) &&
                                capture == (files == 2) && (!capture || capture_at == 1) &&
                                (!check || check_at == move_length - 1);
    if (bare_promotion) {
      promotion = true;
      promotion_piece = PieceToBraille(text[--length]);
    }
  }

  const char16_t castle = length > 0 ? text[0] : 0;
  const bool castles = (length == 3 || length == 5) && (castle == u'O' || castle == u'0') &&
                       text[1] == u'-' && text[2] == castle &&
                       (length == 3 || (text[3] == u'-' && text[4] == castle));
  if (castles) [[unlikely]] {
    length = length == 3 ? 2 : 3;
    std::fill(text, text + length, u'j');
    return {length, has_dash, true};
  }

  if (length > 0) text[0] = PieceToBraille(text[0]);
  // The sign stands before the last two characters (normally the target square). There is room:
  // the "x" or "+" it stands for went.
  if (capture || check) {
    const char16_t move_sign = capture ? (check ? u'_' : u'<') : u'>';
    if (length >= 2) {
      text[length] = text[length - 1];
      text[length - 1] = text[length - 2];
      text[length - 2] = move_sign;
    } else if (length == 1) {
      text[1] = text[0];
      text[0] = move_sign;
    } else {
      text[0] = move_sign;
    }
    ++length;
  }
  if (promotion) {
    text[length++] = kPromotionSign;
    // A lone "=" names no piece: the promotion sign stands alone.
    if (promotion_piece != 0) text[length++] = promotion_piece;
  }
  return {length, has_dash, false};
}

/// What a word of movetext gave.
struct ConvertedWord {
  std::size_t length;  // of what it gave: the half-move, or the signs of an annotation
  WordKind kind;
  bool is_result;  // a move that is the game's result ("1-0")
};

/// Converts a word of movetext at `text`, which may be the word itself and has room for one
/// character more: a move becomes its half-move, with a glued move number dropped and the
/// annotation signs behind it set aside and put back at its end ("12.Nf3+!" -> "s>f:!"); an
/// annotation becomes its signs ("$1" -> "!"); a move number gives nothing.
ConvertedWord ConvertWord(const char16_t* const word, const std::size_t length,
                          char16_t* const text) {
  if (word[length - 1] == u'.') return {0, WordKind::kMoveNumber, false};
  const bool draw = IsDrawWithoutDash(std::u16string_view(word, length));
  std::size_t prefix = 0;
  std::size_t signs = 0;
  // Moves begin with a letter and seldom end in a sign; many collections glue the move number to
  // white's move ("12.Nf3"), which is dropped at once. Only other words need a closer look.
  const bool ends_in_sign = IsAnnotationSign(word[length - 1]);
  if (word[0] < u'A' && !ends_in_sign) {
    while (prefix < length && word[prefix] >= u'0' && word[prefix] <= u'9') ++prefix;
    const std::size_t digits = prefix;
    while (prefix < length && word[prefix] == u'.') ++prefix;
    if (prefix == digits || word[prefix] < u'A') prefix = 0;  // not "12.Nf3"
  }
  if ((word[0] < u'A' && prefix == 0) || ends_in_sign) [[unlikely]] {
    WordShape shape;
    shape.Add(word, word + length);
    prefix = shape.Prefix();
    if (shape.Kind() == WordKind::kAnnotation) {
      const std::u16string_view annotation =
          shape.IsNag() ? NagSigns(shape.NagValue())
                        : std::u16string_view(word + prefix, length - prefix);
      std::copy(annotation.begin(), annotation.end(), text);  // never later in the text
      return {annotation.size(), WordKind::kAnnotation, false};
    }
    signs = shape.TrailingSigns();
  }
  std::size_t move_length = length - prefix - signs;
  const char16_t* signs_at = word + prefix + move_length;
  if (signs > 0 && text == word) {
    // The half-move may come out one longer than the move ("a8Q!"): the signs make way.
    std::memmove(text + prefix + move_length + 1, signs_at, signs * sizeof(char16_t));
    signs_at = text + prefix + move_length + 1;
  }
  // "Nh3++", as old collections write a double check, reads as "Nh3+".
  while (move_length >= 2 && word[prefix + move_length - 1] == u'+' &&
         word[prefix + move_length - 2] == u'+')
    [[unlikely]] { --move_length; }
  const ConvertedHalfMove half_move = ConvertMove(word + prefix, move_length, text);
  if (signs > 0) [[unlikely]] {
    std::memmove(text + half_move.length, signs_at, signs * sizeof(char16_t));
  }
  return {half_move.length + signs, WordKind::kMove,
          (half_move.has_dash && !half_move.castles) || draw};
}

}  // namespace

void ConvertHalfMove(std::u16string_view word, std::u16string& out) {
  if (word.empty()) {
    out.clear();
    return;
  }
  out.resize(word.size() + 1);
  out.resize(ConvertWord(word.data(), word.size(), out.data()).length);
}

namespace {

/// Splits a piece of movetext at its spaces: `space()` for each space, and `word(begin, end)` for
/// each run of other characters (a word, or the part of one that this piece holds), which returns
/// where to go on.
template <typename Space, typename Word>
void SplitAtSpaces(std::u16string_view chars, Space space, Word word) {
  const char16_t* p = chars.data();
  const char16_t* const end = p + chars.size();
  while (p < end) {
    if (*p == u' ') {
      space();
      ++p;
      continue;
    }
    p = word(p, base::FindStop<false, u' '>(p, end));
  }
}

}  // namespace

void MoveListBuilder::Text(std::u16string_view chars) {
  const char16_t* const end = chars.data() + chars.size();
  if (!keep_half_moves_) {
    SplitAtSpaces(
        chars, [this] { EndWord(); },
        [this](const char16_t* begin, const char16_t* word_end) {
          counted_word_.Add(begin, word_end);
          return word_end;
        });
    return;
  }
  SplitAtSpaces(
      chars, [this] { EndWord(); },
      [this, end](const char16_t* begin, const char16_t* word_end) {
        const std::size_t count = static_cast<std::size_t>(word_end - begin);
        if (word_end < end && moves_.Length() == moves_.HalfMovesEnd()) {
          // A whole word: converted straight into the move list, and the space behind it
          // is done with.
          AddWord(begin, count, moves_.Room(count + 1));
          return word_end + 1;
        }
        // A word that began in an earlier piece or may go on in the next: it waits
        // behind the move list's last half-move until it ends.
        char16_t* const room = moves_.Room(count);
        if (count <= game::kSpareRoom &&
            end - begin >= static_cast<std::ptrdiff_t>(game::kSpareRoom)) {
          // A fixed amount, into the move list's spare characters: no call for a short word.
          std::memcpy(room, begin, game::kSpareRoom * sizeof(char16_t));
        } else {
          std::copy(begin, word_end, room);
        }
        moves_.SetLength(moves_.Length() + count);
        return word_end;
      });
}

void MoveListBuilder::EndWord() {
  if (!keep_half_moves_) {
    if (counted_word_.empty()) return;
    if (!block_has_half_move_) NoteLeadingDots(counted_word_.LeadingDots());
    switch (counted_word_.Kind()) {
      case WordKind::kMoveNumber:
        last_was_converted_ = false;
        break;
      case WordKind::kAnnotation:
        break;
      case WordKind::kMove:
        if (!block_has_half_move_ && black_moves_first_) AddNoWhiteHalfMove(moves_.Length());
        AddPairHalf(counted_word_.IsResult());
        break;
    }
    counted_word_.Clear();
    return;
  }
  const std::size_t start = moves_.HalfMovesEnd();
  const std::size_t length = moves_.Length() - start;
  if (length == 0) return;
  moves_.Room(1);  // a half-move may be one longer than its word
  char16_t* const word = moves_.Text() + start;
  AddWord(word, length, word);
}

inline void MoveListBuilder::AddWord(const char16_t* word, std::size_t length, char16_t* to) {
  const std::size_t start = moves_.HalfMovesEnd();
  if (!block_has_half_move_) [[unlikely]] {
    NoteMoveNumber(std::u16string_view(word, length));  // before the word is converted in place
  }
  // Every other word of most movetexts is a move number: no call for it.
  const ConvertedWord converted = word[length - 1] == u'.'
                                      ? ConvertedWord{0, WordKind::kMoveNumber, false}
                                      : ConvertWord(word, length, to);
  switch (converted.kind) {
    case WordKind::kMoveNumber:
      // "12." and "1..." are never a result, whatever they hold, and end the words that are.
      last_was_converted_ = false;
      moves_.SetLength(start);
      return;
    case WordKind::kAnnotation:
      // "$1", "!?": the signs join the half-move before them; before the first they go.
      if (!block_has_half_move_) {
        moves_.SetLength(start);
        return;
      }
      moves_.SetLength(start + converted.length);
      moves_.ExtendLastHalfMove();
      return;
    case WordKind::kMove:
      moves_.SetLength(start + converted.length);
      if (!block_has_half_move_ && black_moves_first_) [[unlikely]] {
        AddNoWhiteHalfMove(start);
      }
      AddPairHalf(converted.is_result);
      return;
  }
}

void MoveListBuilder::NoteMoveNumber(std::u16string_view word) {
  // "20.", "20...", "20...Rc7", "...": digits, then full stops.
  std::size_t digits = 0;
  while (digits < word.size() && word[digits] >= u'0' && word[digits] <= u'9') ++digits;
  std::size_t dots = 0;
  while (digits + dots < word.size() && word[digits + dots] == u'.') ++dots;
  NoteLeadingDots(dots);
  if (dots == 0 || digits == 0 || number_taken_) return;
  number_taken_ = true;
  // A number of more digits than a move can have numbers nothing.
  constexpr std::size_t kMaxDigits = 9;
  if (digits > kMaxDigits) return;
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < digits; ++i) number = number * 10 + (word[i] - u'0');
  if (number > 0) moves_.SetFirstNumber(number);
}

void MoveListBuilder::NoteLeadingDots(std::size_t dots) {
  // The first move is black's after "20..." or "20. ...", white's after "20.".
  if (dots > 0) black_moves_first_ = dots >= 2;
}

void MoveListBuilder::AddNoWhiteHalfMove(std::size_t start) {
  white_to_move_ = false;
  has_no_white_half_move_ = true;
  if (!keep_half_moves_) {
    moves_.AddWhite();
    return;
  }
  // Black's half-move stands at `start`; white's, which the game does not have, goes before it.
  const std::size_t length = moves_.Length() - start;
  moves_.Room(game::kNoWhiteHalfMove.size());
  char16_t* const text = moves_.Text() + start;
  std::memmove(text + game::kNoWhiteHalfMove.size(), text, length * sizeof(char16_t));
  std::copy(game::kNoWhiteHalfMove.begin(), game::kNoWhiteHalfMove.end(), text);
  moves_.SetLength(start + game::kNoWhiteHalfMove.size());
  moves_.AddWhite();
  moves_.SetLength(moves_.Length() + length);
}

inline void MoveListBuilder::AddPairHalf(bool is_result) {
  if (white_to_move_) {
    // Counting only: the last three pairs tell all that is asked of them (whether there is a
    // pair, whether there is only one, also once a result has withdrawn the last), so that a
    // giant game keeps no memory per pair.
    if (!keep_half_moves_ && moves_.size() >= 3) moves_.RemoveLastPair();
    moves_.AddWhite();
  } else {
    moves_.AddBlack();
  }
  white_to_move_ = !white_to_move_;
  block_has_half_move_ = true;
  last_is_result_ = is_result;
  last_was_converted_ = true;
}

void MoveListBuilder::End() {
  EndWord();
  // Only the last move is tested for a result ("1-0"); annotations behind it go with it.
  if (last_is_result_ && last_was_converted_) {
    if (white_to_move_) {
      moves_.RemoveBlack();
      // "20... 0-1": the result was the only move, and white's half-move stood for none.
      if (has_no_white_half_move_ && moves_.size() == 1) moves_.RemoveLastPair();
    } else {
      moves_.RemoveLastPair();
    }
  }
  white_to_move_ = true;
  block_has_half_move_ = false;
  last_was_converted_ = false;
  last_is_result_ = false;
  number_taken_ = false;
  black_moves_first_ = false;
  has_no_white_half_move_ = false;
}

void ConvertMovetext(std::u16string_view movetext, game::MoveList& moves) {
  MoveListBuilder builder(moves);
  builder.Text(movetext);
  builder.End();
}

}  // namespace pgn2dots::braille
