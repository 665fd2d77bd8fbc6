#include "braille/read_zuege.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/kv_braille.h"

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

/// What a character of a SAN word means to the conversion, beyond being copied.
enum class MoveChar : std::uint8_t { kOther, kCapture, kCheck, kPromotion, kDash };

constexpr std::array<MoveChar, 128> kMoveChars = [] {
  std::array<MoveChar, 128> kinds{};
  kinds[u'x'] = MoveChar::kCapture;
  kinds[u'+'] = MoveChar::kCheck;
  kinds[u'='] = MoveChar::kPromotion;
  kinds[u'-'] = MoveChar::kDash;
  return kinds;
}();

/// How an ASCII character is written: digits 1 to 9 as Braille digit signs, the rest as it is.
constexpr std::array<char16_t, 128> kWritten = [] {
  std::array<char16_t, 128> written{};
  for (char16_t c = 0; c < 128; ++c) written[c] = IsBrailleDigit(c) ? support::BrailleDigit(c) : c;
  return written;
}();

/// Converts a word into `text`, which holds room for the word and three more characters; returns
/// the length of the half-move and tells whether the word holds a "-".
std::size_t ConvertInto(std::u16string_view word, char16_t* text, bool& has_dash) {
  // One pass drops the first "x" and the first "+", finds the first "=" of what is left and
  // writes digits as Braille digit signs (no sign is a digit or a piece letter, so converting
  // them first changes nothing else).
  bool capture = false;
  bool check = false;
  has_dash = false;
  std::size_t length = 0;
  std::size_t equals = std::u16string_view::npos;
  char16_t last = 0;  // the last character kept, as written in the word
  for (const char16_t c : word) {
    if (c >= 128) {
      text[length++] = c;
      last = c;
      continue;
    }
    const MoveChar kind = kMoveChars[c];
    if (kind != MoveChar::kOther) [[unlikely]] {
      if (kind == MoveChar::kCapture && !capture) {
        capture = true;
        continue;
      }
      if (kind == MoveChar::kCheck && !check) {
        check = true;
        continue;
      }
      if (kind == MoveChar::kPromotion && equals == std::u16string_view::npos) equals = length;
      if (kind == MoveChar::kDash) has_dash = true;
    }
    text[length++] = kWritten[c];
    last = c;
  }
  const char16_t move_sign = capture ? (check ? u'_' : u'<') : (check ? u'>' : 0);

  // "e8=Q!": the promoted piece is taken from the last character, and "=Q" goes.
  const bool promotion = equals != std::u16string_view::npos;
  char16_t promotion_piece = 0;
  if (promotion) {
    const std::size_t erased = equals + 1 < length ? 2 : 1;
    if (erased == 2) promotion_piece = PieceToBraille(last);
    std::copy(text + equals + erased, text + length, text + equals);
    length -= erased;
  }

  const bool castles = (length == 3 || length == 5) && text[0] == u'O' && text[1] == u'-' &&
                       text[2] == u'O' && (length == 3 || (text[3] == u'-' && text[4] == u'O'));
  if (castles) {
    const std::size_t castling_length = length == 3 ? 2 : 3;
    std::fill_n(text, castling_length, u'j');
    return castling_length;
  }

  if (length > 0) text[0] = PieceToBraille(text[0]);
  // The sign stands before the last two characters (normally the target square).
  if (move_sign != 0) {
    const std::size_t at = length > 2 ? length - 2 : 0;
    std::copy_backward(text + at, text + length, text + length + 1);
    text[at] = move_sign;
    ++length;
  }
  if (promotion) {
    text[length++] = kPromotionSign;
    // A lone "=" names no piece: the promotion sign stands alone.
    if (promotion_piece != 0) text[length++] = promotion_piece;
  }
  return length;
}

/// Converts a word into `out`; returns whether the word holds a "-".
bool Convert(std::u16string_view word, std::u16string& out) {
  constexpr std::size_t kShortWord = 60;
  bool has_dash = false;
  if (word.size() <= kShortWord) {
    char16_t text[kShortWord + 3];
    out.assign(text, ConvertInto(word, text, has_dash));
    return has_dash;
  }
  std::u16string text(word.size() + 3, u'\0');
  text.resize(ConvertInto(word, text.data(), has_dash));
  out = std::move(text);
  return has_dash;
}

}  // namespace

void ConvertHalfMove(std::u16string_view word, std::u16string& out) { Convert(word, out); }

void MoveListBuilder::AddWord(std::u16string_view word) {
  last_was_converted_ = false;
  if (word.empty() || word.back() == u'.') {  // "12." and "1..." are move numbers
    last_has_dash_ = word.find(u'-') != std::u16string_view::npos;
    return;
  }
  if (white_to_move_) {
    zug_.emplace_back();
    last_has_dash_ = Convert(word, zug_.back().Z1);
  } else {
    last_has_dash_ = Convert(word, zug_.back().Z2);
  }
  white_to_move_ = !white_to_move_;
  last_was_converted_ = true;
}

void MoveListBuilder::End() {
  // Only the last word is tested for a result: "1-0", but also a final "O-O".
  if (last_has_dash_ && last_was_converted_) {
    white_to_move_ = !white_to_move_;
    if (white_to_move_) {
      zug_.pop_back();
    } else {
      zug_.back().Z2.clear();
    }
  }
  white_to_move_ = true;
  last_was_converted_ = false;
  last_has_dash_ = false;
}

void ReadZuege(std::u16string_view movetext, reader::TZug& zug) {
  MoveListBuilder builder(zug);
  std::size_t start = 0;
  while (start < movetext.size()) {
    std::size_t end = movetext.find(u' ', start);
    if (end == std::u16string_view::npos) end = movetext.size();
    if (end > start) builder.AddWord(movetext.substr(start, end - start));
    start = end + 1;
  }
  builder.End();
}

}  // namespace pgn2dots::braille
