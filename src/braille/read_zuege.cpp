#include "braille/read_zuege.h"

#include "support/kv_braille.h"

namespace pgn2dots::braille {

namespace {

constexpr char16_t kPromotionSign = u'"';

constexpr bool IsBrailleDigit(char16_t c) { return c >= u'1' && c <= u'9'; }

/// Removes the first `c` of the text; returns whether there was one.
bool EraseFirst(std::u16string& text, char16_t c) {
  const std::size_t at = text.find(c);
  if (at == std::u16string::npos) return false;
  text.erase(at, 1);
  return true;
}

}  // namespace

std::u16string DigitsToBraille(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (IsBrailleDigit(c)) c = support::BrailleDigit(c);
  }
  return result;
}

void ConvertHalfMove(std::u16string_view word, std::u16string& out) {
  out.assign(word);
  const bool capture = EraseFirst(out, u'x');
  const bool check = EraseFirst(out, u'+');
  char16_t sign = 0;
  if (capture && check) {
    sign = u'_';
  } else if (capture) {
    sign = u'<';
  } else if (check) {
    sign = u'>';
  }

  // "e8=Q!": the promoted piece is taken from the last character, and "=Q" goes.
  bool promotion = false;
  char16_t promotion_piece = 0;
  if (const std::size_t at = out.find(u'='); at != std::u16string::npos) {
    promotion = true;
    if (at + 1 < out.size()) {
      promotion_piece = PieceToBraille(out.back());
      out.erase(at, 2);
    } else {
      out.erase(at, 1);
    }
  }

  if (out == u"O-O") {
    out = u"jj";
    return;
  }
  if (out == u"O-O-O") {
    out = u"jjj";
    return;
  }

  if (!out.empty()) out[0] = PieceToBraille(out[0]);
  // The sign stands before the last two characters (normally the target square).
  if (sign != 0) out.insert(out.size() > 2 ? out.size() - 2 : 0, 1, sign);
  for (char16_t& c : out) {
    if (IsBrailleDigit(c)) c = support::BrailleDigit(c);
  }
  if (promotion) {
    out.push_back(kPromotionSign);
    // A lone "=" names no piece: the promotion sign stands alone.
    if (promotion_piece != 0) out.push_back(promotion_piece);
  }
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
