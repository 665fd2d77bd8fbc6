#include "braille/read_zuege.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "support/kv_braille.h"
#include "support/unit_scan.h"

namespace pgn2dots::braille {

namespace {

constexpr char16_t kPromotionSign = u'"';

constexpr bool IsBrailleDigit(char16_t c) { return c >= u'1' && c <= u'9'; }

}  // namespace

std::u16string DigitsToBraille(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (IsBrailleDigit(c)) c = support::BrailleDigit(c);
  }
  return result;
}

namespace {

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

/// What converting a word gave.
struct ConvertedHalfMove {
  std::size_t length;  // of the half-move, never more than the word's
  bool has_dash;       // the word held a "-" (a result such as "1-0")
};

/// Converts the SAN word `word`, its `word_length` characters, into its Braille half-move at
/// `text`, which may be the word itself: the first "x" and the first "+" go and give the sign
/// before the last two characters, digits become Braille digit signs, "=Q" the promotion sign
/// and the piece, "O-O" "jj", and a piece letter at the start its Braille sign.
ConvertedHalfMove ConvertWord(const char16_t* const word, const std::size_t word_length,
                              char16_t* const text) {
  // One step over the word writes what stays, at or behind where it was read.
  std::size_t length = 0;
  std::size_t equals = std::u16string::npos;  // where the first "=" stands in what stays
  char16_t last_kept = 0;
  bool capture = false;
  bool check = false;
  bool has_dash = false;
  for (std::size_t i = 0; i < word_length; ++i) {
    const char16_t c = word[i];
    const std::uint32_t entry = c < 128 ? kMoveChars[c] : c;
    const std::uint32_t kind = entry & 0xFFFF0000u;
    if (kind != kOther) [[unlikely]] {
      if (kind == kSpace) continue;
      if (kind == kCapture && !capture) {
        capture = true;
        continue;
      }
      if (kind == kCheck && !check) {
        check = true;
        continue;
      }
      if (kind == kPromotion && equals == std::u16string::npos) equals = length;
      if (kind == kDash) has_dash = true;
    }
    last_kept = c;
    text[length++] = static_cast<char16_t>(entry);
  }

  // "e8=Q!": the promoted piece is taken from the last character, and "=Q" goes.
  const bool promotion = equals != std::u16string::npos;
  char16_t promotion_piece = 0;
  if (promotion) [[unlikely]] {
    const std::size_t erased = equals + 1 < length ? 2 : 1;
    if (erased == 2) promotion_piece = PieceToBraille(last_kept);
    std::copy(text + equals + erased, text + length, text + equals);
    length -= erased;
  }

  const bool castles = (length == 3 || length == 5) && text[0] == u'O' && text[1] == u'-' &&
                       text[2] == u'O' && (length == 3 || (text[3] == u'-' && text[4] == u'O'));
  if (castles) [[unlikely]] {
    length = length == 3 ? 2 : 3;
    std::fill(text, text + length, u'j');
    return {length, has_dash};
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
  return {length, has_dash};
}

}  // namespace

void ConvertHalfMove(std::u16string_view word, std::u16string& out) {
  out.assign(word);
  out.resize(ConvertWord(out.data(), out.size(), out.data()).length);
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
    p = word(p, support::FindStop<false, u' '>(p, end));
  }
}

}  // namespace

void MoveListBuilder::Text(std::u16string_view chars) {
  const char16_t* const end = chars.data() + chars.size();
  if (!keep_half_moves_) {
    SplitAtSpaces(
        chars, [this] { EndWord(); },
        [this](const char16_t* begin, const char16_t* word_end) {
          // Only what decides the pairs: whether the word ends in "." and holds a "-".
          counted_word_ = true;
          counted_last_ = word_end[-1];
          counted_dash_ = counted_dash_ || std::find(begin, word_end, u'-') != word_end;
          return word_end;
        });
    return;
  }
  SplitAtSpaces(
      chars, [this] { EndWord(); },
      [this, end](const char16_t* begin, const char16_t* word_end) {
        const std::size_t count = static_cast<std::size_t>(word_end - begin);
        if (word_end < end && zug_.Length() == zug_.HalfMovesEnd()) {
          // A whole word: converted straight into the zug, and the space behind it
          // is done with.
          AddHalfMove(begin, count, zug_.Room(count));
          return word_end + 1;
        }
        // A word that began in an earlier piece or may go on in the next: it waits
        // behind the zug's last half-move until it ends.
        char16_t* const room = zug_.Room(count);
        if (count <= 8 && end - begin >= 8) {
          // A fixed amount: no call for a short word.
          std::memcpy(room, begin, 8 * sizeof(char16_t));
        } else {
          std::copy(begin, word_end, room);
        }
        zug_.SetLength(zug_.Length() + count);
        return word_end;
      });
}

void MoveListBuilder::EndWord() {
  if (!keep_half_moves_) {
    if (!counted_word_) return;
    counted_word_ = false;
    const bool has_dash = counted_dash_;
    counted_dash_ = false;
    last_was_converted_ = false;
    if (counted_last_ != u'.') AddPairHalf(has_dash);  // "12." is a move number
    return;
  }
  const std::size_t start = zug_.HalfMovesEnd();
  const std::size_t length = zug_.Length() - start;
  if (length == 0) return;
  char16_t* const word = zug_.Text() + start;
  AddHalfMove(word, length, word);
}

inline void MoveListBuilder::AddHalfMove(const char16_t* word, std::size_t length, char16_t* to) {
  last_was_converted_ = false;
  if (word[length - 1] == u'.') {  // "12." and "1..." are move numbers
    // Never a result: whether it holds a "-" does not matter.
    zug_.SetLength(zug_.HalfMovesEnd());
    return;
  }
  const ConvertedHalfMove half_move = ConvertWord(word, length, to);
  zug_.SetLength(zug_.HalfMovesEnd() + half_move.length);
  AddPairHalf(half_move.has_dash);
}

inline void MoveListBuilder::AddPairHalf(bool has_dash) {
  if (white_to_move_) {
    zug_.AddWhite();
  } else {
    zug_.AddBlack();
  }
  white_to_move_ = !white_to_move_;
  last_has_dash_ = has_dash;
  last_was_converted_ = true;
}

void MoveListBuilder::End() {
  EndWord();
  // Only the last word is tested for a result: "1-0", but also a final "O-O".
  if (last_has_dash_ && last_was_converted_) {
    if (white_to_move_) {
      zug_.RemoveBlack();
    } else {
      zug_.RemoveLastPair();
    }
  }
  white_to_move_ = true;
  last_was_converted_ = false;
  last_has_dash_ = false;
}

void ReadZuege(std::u16string_view movetext, reader::TZug& zug) {
  MoveListBuilder builder(zug);
  builder.Text(movetext);
  builder.End();
}

}  // namespace pgn2dots::braille
