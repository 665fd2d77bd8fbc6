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
  kMate = 4 << 16,  // "#": a check at the move's end, else nothing
};

/// For each ASCII character its MoveChar and, in the low half, how it is written: digits 1 to 9
/// as Braille digit signs, the rest as it is.
constexpr std::array<std::uint32_t, 128> kMoveChars = [] {
  std::array<std::uint32_t, 128> chars{};
  for (char16_t c = 0; c < 128; ++c) chars[c] = IsBrailleDigit(c) ? support::BrailleDigit(c) : c;
  chars[u'x'] |= kCapture;
  chars[u'+'] |= kCheck;
  chars[u'='] |= kPromotion;
  chars[u'#'] |= kMate;
  return chars;
}();

/// How the conversion writes a character of a move: by the low half of its kMoveChars entry.
constexpr char16_t WrittenAs(std::uint32_t entry) { return static_cast<char16_t>(entry & 0xFFFFu); }

constexpr bool IsPromotionLetter(char16_t c) {
  return c == u'Q' || c == u'R' || c == u'B' || c == u'N' || c == u'D' || c == u'T' || c == u'L' ||
         c == u'S';
}

/// The piece letter a chess figurine stands for ("♘" and "♞": N); 0 for the pawns, which are
/// dropped; the character itself for any other.
constexpr char16_t FigurineLetter(char16_t c) {
  if (c < u'\u2654' || c > u'\u265F') return c;
  constexpr char16_t kLetters[] = u"KQRBN";  // white from U+2654, black from U+265A
  const unsigned index = (c - u'\u2654') % 6u;
  return index < 5 ? kLetters[index] : 0;
}

/// The length of "ep" or "e.p." at `at` when it stands right behind a rank (`before`: "exd6ep",
/// "exd6e.p.+"), which en passant adds to a move; 0 otherwise.
std::size_t EnPassantAt(const char16_t* move, std::size_t length, std::size_t at, char16_t before) {
  if (move[at] != u'e' || !IsRankDigit(before)) return 0;
  if (at + 1 < length && move[at + 1] == u'p') return 2;
  if (at + 3 < length && move[at + 1] == u'.' && move[at + 2] == u'p' && move[at + 3] == u'.') {
    return 4;
  }
  return 0;
}

/// Converts the SAN move `move`, its `move_length` characters, into its Braille half-move at
/// `text`, which may be the move itself or stand before it, and has room for one character more:
/// the first "x" and the first "+" (or a "#" at the end, a mate) go and give the sign before the
/// last two characters, digits become Braille digit signs, "=Q" the promotion sign and the
/// piece, "O-O" and "0-0" "jj", and a piece letter or figurine at the start its Braille sign;
/// "ep" and "e.p." behind the square go, and so does a "#" elsewhere.
/// Returns the length of the half-move: at most one more than the move's.
std::size_t ConvertMove(const char16_t* const move, const std::size_t move_length,
                        char16_t* const text) {
  // One step over the move writes what stays, at or behind where it was read.
  std::size_t length = 0;
  std::size_t equals = std::u16string::npos;  // where the first "=" stands in what stays
  char16_t last_kept = 0;
  bool capture = false;
  bool check = false;
  std::size_t capture_at = 0;  // where the first "x" and "+" stood in the move
  std::size_t check_at = 0;
  char16_t before = 0;  // the character read before, as it stood
  for (std::size_t i = 0; i < move_length; ++i) {
    char16_t c = move[i];
    const char16_t read_before = before;
    before = c;
    if (c >= 128) [[unlikely]] {
      c = FigurineLetter(c);
      if (c == 0) continue;  // a pawn
    }
    const std::uint32_t entry = c < 128 ? kMoveChars[c] : c;
    const std::uint32_t kind = entry & 0xFFFF0000u;
    if (kind != kOther || (c == u'e' && IsRankDigit(read_before))) [[unlikely]] {
      if (const std::size_t en_passant = EnPassantAt(move, move_length, i, read_before)) {
        i += en_passant - 1;
        continue;
      }
      if (kind == kMate) {
        // "Rh8#" reads as "Rh8+".
        if (i + 1 == move_length && !check) {
          check = true;
          check_at = i;
        }
        continue;
      }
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
    return length;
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
  return length;
}

/// What a word of movetext gave.
struct ConvertedWord {
  std::size_t length;  // of what it gave: the half-move, or the signs of an annotation
  WordKind kind;
};

/// Converts a word of movetext at `text`, which may be the word itself and has room for one
/// character more: a move becomes its half-move, with a glued move number dropped and the
/// annotation signs behind it set aside and put back at its end ("12.Nf3+!" -> "s>f:!"); an
/// annotation becomes its signs ("$1" -> "!"); any other word gives nothing.
ConvertedWord ConvertWord(const char16_t* const word, const std::size_t length,
                          char16_t* const text) {
  const WordClass word_class = ClassifyWord(std::u16string_view(word, length));
  const std::size_t prefix = word_class.prefix;
  const std::size_t signs = word_class.signs;
  if (word_class.kind == WordKind::kAnnotation) {
    const std::u16string_view annotation =
        word_class.is_nag ? NagSigns(word_class.nag)
                          : std::u16string_view(word + prefix, length - prefix);
    std::copy(annotation.begin(), annotation.end(), text);  // never later in the text
    return {annotation.size(), WordKind::kAnnotation};
  }
  if (word_class.kind != WordKind::kMove) return {0, word_class.kind};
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
  const std::size_t half_move_length = ConvertMove(word + prefix, move_length, text);
  if (signs > 0) [[unlikely]] {
    std::memmove(text + half_move_length, signs_at, signs * sizeof(char16_t));
  }
  return {half_move_length + signs, WordKind::kMove};
}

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
    p = word(p, base::FindStop<false, false, u' '>(p, end));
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

void MoveListBuilder::StartFrom(bool black_to_move, std::uint64_t move_number) {
  position_black_to_move_ = black_to_move;
  position_move_number_ = move_number;
}

void MoveListBuilder::EndWord() {
  if (!keep_half_moves_) {
    if (counted_word_.empty()) return;
    StartBlock();
    if (!block_has_half_move_) NoteLeadingDots(counted_word_.LeadingDots());
    if (counted_word_.Kind() == WordKind::kMove) {
      if (!block_has_half_move_ && black_moves_first_) AddNoWhiteHalfMove(moves_.Length());
      AddPairHalf();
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
    StartBlock();
    NoteMoveNumber(std::u16string_view(word, length));  // before the word is converted in place
  }
  // Every other word of most movetexts is a move number: no call for it.
  const ConvertedWord converted = word[length - 1] == u'.' && length < 5
                                      ? ConvertedWord{0, WordKind::kMoveNumber}
                                      : ConvertWord(word, length, to);
  switch (converted.kind) {
    case WordKind::kResult:
      NoteResult(std::u16string_view(word, length));
      moves_.SetLength(start);
      return;
    case WordKind::kMoveNumber:
    case WordKind::kNone:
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
      AddPairHalf();
      return;
  }
}

void MoveListBuilder::StartBlock() {
  if (block_started_) return;
  block_started_ = true;
  black_moves_first_ = position_black_to_move_;
  if (position_move_number_ != 0) moves_.SetFirstNumber(position_move_number_);
  result_.clear();
}

void MoveListBuilder::NoteResult(std::u16string_view word) {
  if (!keep_half_moves_) return;
  // The result alone, without a glued move number or signs ("2.1-0!" is "1-0"); "1/2-1/2" is
  // written "1/2", as in the Result tag.
  const WordClass word_class = ClassifyWord(word);
  const std::u16string_view result =
      word.substr(word_class.prefix, word.size() - word_class.prefix - word_class.signs);
  result_.assign(result == u"1/2-1/2" ? u"1/2" : result);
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

inline void MoveListBuilder::AddPairHalf() {
  if (white_to_move_) {
    // Counting only: whether there is a pair is all that is asked, so a few pairs are kept and
    // a giant game keeps no memory per pair.
    if (!keep_half_moves_ && moves_.size() >= 3) moves_.RemoveLastPair();
    moves_.AddWhite();
  } else {
    moves_.AddBlack();
  }
  white_to_move_ = !white_to_move_;
  block_has_half_move_ = true;
  // A result followed by a move was none: the game goes on.
  result_.clear();
}

void MoveListBuilder::End() {
  EndWord();
  StartBlock();  // a block without words still starts where its position says
  white_to_move_ = true;
  block_has_half_move_ = false;
  block_started_ = false;
  number_taken_ = false;
  black_moves_first_ = false;
  position_black_to_move_ = false;
  position_move_number_ = 0;
}

}  // namespace pgn2dots::braille
