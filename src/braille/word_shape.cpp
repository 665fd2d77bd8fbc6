#include "braille/word_shape.h"

#include <algorithm>

namespace pgn2dots::braille {

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/// Larger than any NAG that stands for signs; a longer number stays at it.
constexpr std::uint32_t kNagCap = 1000;

/// "e.p." right behind a rank ends the word: "exd6e.p." is a move, not a move number.
constexpr bool EndsInEnPassant(std::u16string_view word) {
  return word.size() >= 5 && word.substr(word.size() - 4) == u"e.p." &&
         IsRankDigit(word[word.size() - 5]);
}

constexpr bool IsResultForm(std::u16string_view core) {
  return core == u"1-0" || core == u"0-1" || core == u"1/2-1/2" || core == u"\u00BD-\u00BD" ||
         core == u"1/2" || core == u"\u00BD";
}

constexpr bool IsNullMove(std::u16string_view core) { return core == u"--" || core == u"Z0"; }

/// "O-O", "O-O-O", "0-0", "0-0-0", with check or mate signs behind.
constexpr bool IsCastling(std::u16string_view core) {
  while (!core.empty() && (core.back() == u'+' || core.back() == u'#')) core.remove_suffix(1);
  return core == u"O-O" || core == u"O-O-O" || core == u"0-0" || core == u"0-0-0";
}

constexpr bool HoldsSquare(std::u16string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (IsRankDigit(text[i]) && IsFileLetter(text[i - 1])) return true;
  }
  return false;
}

}  // namespace

std::u16string_view NagSigns(std::uint32_t nag) {
  constexpr std::u16string_view kSigns[] = {u"", u"!", u"?", u"!!", u"??", u"!?", u"?!"};
  return nag < std::size(kSigns) ? kSigns[nag] : std::u16string_view();
}

WordClass ClassifyWord(std::u16string_view word) {
  const bool short_word = word.size() <= WordShape::kHead;
  const char16_t first = word.front();
  const char16_t last = word.back();
  if (!IsDigit(first) && first != u'.' && first != u'$' && first != u'\u00BD' && last != u'.' &&
      !IsAnnotationSign(last)) {
    // The common word, a plain move ("e4", "Nf3", "exd5", "O-O"): no move number, no NAG and no
    // sign, and no result, as every result form begins with a digit or "½". The rules below
    // give the same for it, only with more looks.
    const bool is_move =
        HoldsSquare(word) || (short_word && (IsCastling(word) || IsNullMove(word)));
    return {.kind = is_move ? WordKind::kMove : WordKind::kNone};
  }
  if (word.back() == u'.' && !EndsInEnPassant(word)) return {.kind = WordKind::kMoveNumber};
  WordClass result{.kind = WordKind::kNone};
  // "12.Nf3", "4...Be7", "...Nf6": digits and full stops with more behind them.
  std::size_t digits = 0;
  while (digits < word.size() && IsDigit(word[digits])) ++digits;
  std::size_t prefix = digits;
  while (prefix < word.size() && word[prefix] == u'.') ++prefix;
  if (prefix > digits && prefix < word.size()) result.prefix = prefix;
  const std::u16string_view body = word.substr(result.prefix);
  if (body.size() > 1 && body[0] == u'$' && std::all_of(body.begin() + 1, body.end(), IsDigit)) {
    result.kind = WordKind::kAnnotation;
    result.is_nag = true;
    for (const char16_t c : body.substr(1)) {
      result.nag = std::min<std::uint32_t>(result.nag * 10 + (c - u'0'), kNagCap);
    }
    return result;
  }
  std::size_t signs = 0;
  while (signs < body.size() && IsAnnotationSign(body[body.size() - 1 - signs])) ++signs;
  if (signs == body.size()) {
    result.kind = WordKind::kAnnotation;
    return result;
  }
  result.signs = signs;
  const std::u16string_view core = body.substr(0, body.size() - signs);
  // No result, castling or null move is longer than a head, however many signs follow it.
  if (short_word && IsResultForm(core)) {
    result.kind = WordKind::kResult;
  } else if (HoldsSquare(core) || (short_word && (IsCastling(core) || IsNullMove(core)))) {
    result.kind = WordKind::kMove;
  }
  return result;
}

void WordShape::Add(const char16_t* begin, const char16_t* end) {
  for (const char16_t* c = begin; c < end; ++c) {
    if (length_ < kHead) head_[length_] = *c;
    ++length_;
    switch (phase_) {
      case kDigits:
        if (IsDigit(*c)) {
          ++digits_;
          continue;
        }
        if (*c == u'.') {
          phase_ = kDots;
          ++dots_;
          continue;
        }
        phase_ = kBody;
        if (digits_ > 0) {
          // Digits without full stops behind them belong to the body ("0-0", "12").
          body_length_ = digits_;
          only_signs_ = false;
        }
        break;
      case kDots:
        if (*c == u'.') {
          ++dots_;
          continue;
        }
        phase_ = kBody;
        break;
      case kBody:
        break;
    }
    if (body_length_++ == 0) {
      nag_possible_ = *c == u'$';
    } else if (nag_possible_ && !IsDigit(*c)) {
      nag_possible_ = false;
    }
    if (!IsAnnotationSign(*c)) only_signs_ = false;
    if (IsRankDigit(*c) && IsFileLetter(last_)) has_square_ = true;
    last_ = *c;
  }
  // The last characters, for "e.p." behind a rank at the end.
  for (const char16_t* c = std::max(begin, end - static_cast<std::ptrdiff_t>(tail_.size()));
       c < end; ++c) {
    std::copy(tail_.begin() + 1, tail_.end(), tail_.begin());
    tail_.back() = *c;
  }
}

WordKind WordShape::Kind() const {
  if (length_ <= kHead) return ClassifyWord(std::u16string_view(head_.data(), length_)).kind;
  if (tail_.back() == u'.' && !EndsInEnPassant(std::u16string_view(tail_.data(), tail_.size()))) {
    return WordKind::kMoveNumber;
  }
  if (body_length_ > 0 && (only_signs_ || (nag_possible_ && body_length_ > 1))) {
    return WordKind::kAnnotation;
  }
  return has_square_ ? WordKind::kMove : WordKind::kNone;
}

}  // namespace pgn2dots::braille
