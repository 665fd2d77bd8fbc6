#include "braille/read_zuege.h"

#include <algorithm>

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

/// Converts a word into `text`, which holds room for the word and three more characters; returns
/// the length of the half-move.
std::size_t ConvertInto(std::u16string_view word, char16_t* text) {
  // One pass drops the first "x" and the first "+" and finds the first "=" of what is left.
  bool capture = false;
  bool check = false;
  std::size_t length = 0;
  std::size_t equals = std::u16string_view::npos;
  for (const char16_t c : word) {
    if (c == u'x' && !capture) {
      capture = true;
    } else if (c == u'+' && !check) {
      check = true;
    } else {
      if (c == u'=' && equals == std::u16string_view::npos) equals = length;
      text[length++] = c;
    }
  }
  const char16_t sign = capture ? (check ? u'_' : u'<') : (check ? u'>' : 0);

  // "e8=Q!": the promoted piece is taken from the last character, and "=Q" goes.
  const bool promotion = equals != std::u16string_view::npos;
  char16_t promotion_piece = 0;
  if (promotion) {
    const std::size_t erased = equals + 1 < length ? 2 : 1;
    if (erased == 2) promotion_piece = PieceToBraille(text[length - 1]);
    std::copy(text + equals + erased, text + length, text + equals);
    length -= erased;
  }

  const std::u16string_view rest(text, length);
  if (rest == u"O-O" || rest == u"O-O-O") {
    const std::size_t castling_length = length == 3 ? 2 : 3;
    std::fill_n(text, castling_length, u'j');
    return castling_length;
  }

  if (length > 0) text[0] = PieceToBraille(text[0]);
  for (std::size_t i = 0; i < length; ++i) {
    if (IsBrailleDigit(text[i])) text[i] = support::BrailleDigit(text[i]);
  }
  // The sign stands before the last two characters (normally the target square).
  if (sign != 0) {
    const std::size_t at = length > 2 ? length - 2 : 0;
    std::copy_backward(text + at, text + length, text + length + 1);
    text[at] = sign;
    ++length;
  }
  if (promotion) {
    text[length++] = kPromotionSign;
    // A lone "=" names no piece: the promotion sign stands alone.
    if (promotion_piece != 0) text[length++] = promotion_piece;
  }
  return length;
}

}  // namespace

void ConvertHalfMove(std::u16string_view word, std::u16string& out) {
  constexpr std::size_t kShortWord = 60;
  if (word.size() <= kShortWord) {
    char16_t text[kShortWord + 3];
    out.assign(text, ConvertInto(word, text));
    return;
  }
  std::u16string text(word.size() + 3, u'\0');
  text.resize(ConvertInto(word, text.data()));
  out = std::move(text);
}

void MoveListBuilder::AddWord(std::u16string_view word) {
  last_has_dash_ = word.find(u'-') != std::u16string_view::npos;
  last_was_converted_ = false;
  if (word.empty() || word.back() == u'.') return;  // "12." and "1..." are move numbers
  if (white_to_move_) {
    zug_.emplace_back();
    ConvertHalfMove(word, zug_.back().Z1);
  } else {
    ConvertHalfMove(word, zug_.back().Z2);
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
