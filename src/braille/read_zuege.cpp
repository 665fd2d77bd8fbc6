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

/// What an ASCII character of a SAN word means to the conversion, beyond being written.
enum MoveChar : std::uint32_t {
  kOther = 0,
  kCapture = 1 << 16,
  kCheck = 2 << 16,
  kPromotion = 3 << 16,
  kDash = 4 << 16,
  kSpace = 5 << 16,  // ends the word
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

}  // namespace

template <typename WordEnd>
void HalfMove::Read(std::u16string_view chars, WordEnd word_end) {
  // The innermost loop of a conversion: what changes with every character lives in locals while
  // it runs; the rest changes rarely and stays in state_.
  char16_t* text = Room(chars.size());
  std::size_t length = state_.length;
  char16_t last_kept = state_.last_kept;
  char16_t last_written = state_.last_written;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i];
    const std::uint32_t entry = c < 128 ? kMoveChars[c] : c;
    const std::uint32_t kind = entry & 0xFFFF0000u;
    if (kind != kOther) [[unlikely]] {
      if (kind == kSpace) {
        state_.length = length;
        state_.last_kept = last_kept;
        state_.last_written = last_written;
        if (!Empty()) {
          word_end();
          // A giant word may have taken the memory along.
          text = text_.size() < chars.size() - i + 4 ? Room(chars.size() - i) : text_.data();
        }
        length = state_.length;
        last_kept = state_.last_kept;
        last_written = state_.last_written;
        continue;
      }
      last_written = c;
      if (kind == kCapture && !state_.capture) {
        state_.capture = true;
        continue;
      }
      if (kind == kCheck && !state_.check) {
        state_.check = true;
        continue;
      }
      if (kind == kPromotion && state_.equals == std::u16string::npos) state_.equals = length;
      if (kind == kDash) state_.has_dash = true;
    }
    last_written = c;
    last_kept = c;
    text[length++] = static_cast<char16_t>(entry);
  }
  state_.length = length;
  state_.last_kept = last_kept;
  state_.last_written = last_written;
}

char16_t* HalfMove::Room(std::size_t more) {
  // Room for the characters, and for the sign and the promotion that Finish may add.
  const std::size_t room = state_.length + more + 4;
  if (room > text_.size()) [[unlikely]]
    text_.resize(std::max(room, 2 * text_.size()));
  return text_.data();
}

void HalfMove::Finish(std::u16string& out) {
  char16_t* const text = text_.data();
  std::size_t length = state_.length;
  const bool capture = state_.capture;
  const bool check = state_.check;
  const char16_t move_sign = capture ? (check ? u'_' : u'<') : (check ? u'>' : 0);

  // "e8=Q!": the promoted piece is taken from the last character, and "=Q" goes.
  const std::size_t equals = state_.equals;
  const bool promotion = equals != std::u16string::npos;
  char16_t promotion_piece = 0;
  if (promotion) {
    const std::size_t erased = equals + 1 < length ? 2 : 1;
    if (erased == 2) promotion_piece = PieceToBraille(state_.last_kept);
    std::copy(text + equals + erased, text + length, text + equals);
    length -= erased;
  }

  const bool castles = (length == 3 || length == 5) && text[0] == u'O' && text[1] == u'-' &&
                       text[2] == u'O' && (length == 3 || (text[3] == u'-' && text[4] == u'O'));
  if (castles) {
    out.assign(length == 3 ? 2 : 3, u'j');
    Discard();
    return;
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
  if (text_.size() > kGiantWord) {
    // A giant word hands its memory over instead of being copied.
    text_.resize(length);
    out.swap(text_);
    text_.assign(kInitialRoom, u'\0');
  } else {
    out.assign(text, length);
  }
  Discard();
}

void HalfMove::Shrink() {
  if (text_.size() > kGiantWord) text_.assign(kInitialRoom, u'\0');
}

void ConvertHalfMove(std::u16string_view word, std::u16string& out) {
  HalfMove half_move;
  half_move.Read(word, [] {});
  half_move.Finish(out);
}

void MoveListBuilder::Text(std::u16string_view chars) {
  word_.Read(chars, [this] { EndWord(); });
}

void MoveListBuilder::EndWord() {
  if (word_.Empty()) return;
  last_has_dash_ = word_.HasDash();
  last_was_converted_ = false;
  if (word_.LastWritten() == u'.') {  // "12." and "1..." are move numbers
    word_.Discard();
    return;
  }
  if (white_to_move_) {
    zug_.emplace_back();
    word_.Finish(zug_.back().Z1);
  } else {
    word_.Finish(zug_.back().Z2);
  }
  white_to_move_ = !white_to_move_;
  last_was_converted_ = true;
}

void MoveListBuilder::End() {
  EndWord();
  word_.Shrink();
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
  builder.Text(movetext);
  builder.End();
}

}  // namespace pgn2dots::braille
