#include "braille/word_shape.h"

#include <algorithm>

namespace pgn2dots::braille {

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/// Larger than any NAG that stands for signs; a longer number stays at it.
constexpr std::uint32_t kNagCap = 1000;

}  // namespace

std::u16string_view NagSigns(std::uint32_t nag) {
  constexpr std::u16string_view kSigns[] = {u"", u"!", u"?", u"!!", u"??", u"!?", u"?!"};
  return nag < std::size(kSigns) ? kSigns[nag] : std::u16string_view();
}

void WordShape::Add(const char16_t* begin, const char16_t* end) {
  for (const char16_t* c = begin; c < end && length_ + static_cast<std::size_t>(c - begin) < kHead;
       ++c) {
    head_[length_ + static_cast<std::size_t>(c - begin)] = *c;
  }
  const char16_t* p = begin;
  for (; p < end && !Settled(); ++p) {
    const char16_t c = *p;
    ++length_;
    last_ = c;
    if (c == u'-') has_dash_ = true;
    if (phase_ == kDigits) {
      if (IsDigit(c)) {
        if (digits_++ == 0) first_digit_ = c;
        continue;
      }
      if (c == u'.') {
        phase_ = kDots;
        prefix_ = digits_ + 1;
        continue;
      }
      StartBody();
    } else if (phase_ == kDots) {
      if (c == u'.') {
        ++prefix_;
        continue;
      }
      phase_ = kBody;
    }
    AddBody(c);
  }
  if (p == end) return;
  // "Nf3" is a move from its first letter on: only a "-", the last character and the signs that
  // end the word still count, however long it is.
  length_ += static_cast<std::size_t>(end - p);
  last_ = end[-1];
  has_dash_ = has_dash_ || std::find(p, end, u'-') != end;
  const char16_t* signs = end;
  while (signs > p && IsAnnotationSign(signs[-1])) --signs;
  trailing_signs_ = signs == p ? trailing_signs_ + static_cast<std::size_t>(end - p)
                               : static_cast<std::size_t>(end - signs);
}

void WordShape::StartBody() {
  // Digits without dots behind them belong to the move ("0-0", "1-0", "12").
  phase_ = kBody;
  prefix_ = 0;
  if (digits_ == 0) return;
  body_length_ = digits_;
  first_ = first_digit_;
  only_signs_ = false;
  AddCore(first_digit_);
  if (digits_ > 1) core_dead_ = true;  // castling has one "0" before its "-"
}

void WordShape::AddBody(char16_t c) {
  if (body_length_++ == 0) {
    first_ = c;
    nag_possible_ = c == u'$';
  } else if (nag_possible_) {
    if (IsDigit(c)) {
      nag_value_ = std::min<std::uint32_t>(nag_value_ * 10 + (c - u'0'), kNagCap);
    } else {
      nag_possible_ = false;
    }
  }
  if (IsAnnotationSign(c)) {
    ++trailing_signs_;
    return;
  }
  only_signs_ = false;
  // Signs with more of the move behind them are part of it ("O-O!x" is no castling): the first
  // may be the character after an "=", the second is in the core.
  if (trailing_signs_ > 0) {
    AddCore(u'!');
    if (trailing_signs_ > 1) AddCore(u'!');
    trailing_signs_ = 0;
  }
  AddCore(c);
}

void WordShape::AddCore(char16_t c) {
  if (core_dead_) return;
  // "++" at the end of the move is one "+"; anywhere else the second "+" stays in the move.
  if (c == u'+' && checks_ > 0) {
    ++checks_;
    return;
  }
  if (checks_ > 1) {
    core_dead_ = true;
    return;
  }
  checks_ = 0;
  // The same characters go as in the conversion: the first "x", the first "+", and the first
  // "=" with the character after it.
  if (c == u'x' && !capture_seen_) {
    capture_seen_ = true;
    return;
  }
  if (c == u'+' && !check_seen_) {
    check_seen_ = true;
    checks_ = 1;
    return;
  }
  if (drop_next_) {
    drop_next_ = false;
    return;
  }
  if (c == u'=' && !equals_seen_) {
    equals_seen_ = true;
    drop_next_ = true;
    return;
  }
  if (core_length_ == core_.size() || (c != u'O' && c != u'0' && c != u'-')) {
    core_dead_ = true;
    return;
  }
  core_[core_length_++] = c;
}

WordKind WordShape::Kind() const {
  if (last_ == u'.') return WordKind::kMoveNumber;
  if (phase_ == kBody && (only_signs_ || (nag_possible_ && body_length_ > 1))) {
    return WordKind::kAnnotation;
  }
  return WordKind::kMove;
}

bool WordShape::IsResult() const {
  if (length_ <= kHead && IsDrawWithoutDash(std::u16string_view(head_.data(), length_))) {
    return true;
  }
  if (!has_dash_) return false;
  if (core_dead_) return true;
  const std::u16string_view core(core_.data(), core_length_);
  return core != u"O-O" && core != u"O-O-O" && core != u"0-0" && core != u"0-0-0";
}

}  // namespace pgn2dots::braille
