#include "reader/clean_up.h"

#include "support/kv_utils.h"

namespace pgn2dots::reader {

namespace {

/// Pieces of a line are handed on once this many characters have gathered.
constexpr std::size_t kLinePiece = 1 << 16;

/// A character that makes the groups pass look at it: "(" and ")".
constexpr bool IsParenthesis(char16_t c) { return c == u'(' || c == u')'; }

}  // namespace

void CleanUp::Feed(std::u16string_view units, std::uint64_t first_index) {
  std::uint64_t index = first_index;
  for (const char16_t c : units) {
    switch (brace_) {
      case BraceMode::kInComment:
        if (c == u'}') brace_ = BraceMode::kOutside;
        break;
      case BraceMode::kOutside:
        if (c == u'{') {
          if (open_brace_ == index) {
            brace_ = BraceMode::kEnded;
            PutUncommented(c, index);
          } else {
            brace_ = BraceMode::kInComment;
            comment_start_ = index;
          }
          break;
        }
        // "e4 } e5 {x}": a "}" before any "{" ends the pass, and every later "{" stays.
        if (c == u'}') brace_ = BraceMode::kEnded;
        PutUncommented(c, index);
        break;
      case BraceMode::kEnded:
        PutUncommented(c, index);
        break;
    }
    ++index;
  }
}

inline void CleanUp::PutUncommented(char16_t c, std::uint64_t index) {
  if (groups_ended_ || (depth_ == 0 && !IsParenthesis(c))) {
    PutStar(c);
    return;
  }
  if (c == u'(') {
    if (depth_ == 0) {
      if (open_group_ == index) {
        groups_ended_ = true;
        PutStar(c);
        return;
      }
      group_start_ = index;
      group_brace_ = brace_;
    }
    ++depth_;
    return;
  }
  if (c == u')') {
    if (depth_ == 0) {
      PutStar(c);  // closes nothing
    } else {
      --depth_;
    }
  }
  // Anything else inside a group goes with it.
}

std::optional<std::uint64_t> CleanUp::Rewind() {
  if (brace_ == BraceMode::kInComment) {
    open_brace_ = comment_start_;
    brace_ = BraceMode::kOutside;
    return comment_start_;
  }
  if (depth_ > 0) {
    open_group_ = group_start_;
    depth_ = 0;
    brace_ = group_brace_;
    return group_start_;
  }
  return std::nullopt;
}

inline void CleanUp::PutStar(char16_t c) {
  switch (star_) {
    case StarState::kNone:
      if (c == u'"') {
        star_ = StarState::kQuote;
      } else {
        Emit(c);
      }
      return;
    case StarState::kQuote:
      if (c == u'*') {
        star_ = StarState::kQuoteStar;
      } else if (c == u'"') {
        Emit(u'"');
      } else {
        star_ = StarState::kNone;
        Emit(u'"');
        Emit(c);
      }
      return;
    case StarState::kQuoteStar:
      star_ = StarState::kNone;
      if (c == u'"') {
        Emit(u'?');
      } else {
        Emit(u'"');  // the "*" between goes anyway
        Emit(c);
      }
      return;
  }
}

inline void CleanUp::Emit(char16_t c) {
  if (c == u'*' || c == u'#') return;
  if (c == u'\n') {
    EndLine();
    return;
  }
  if (support::IsBlank(c)) {
    if (line_started_) pending_blanks_.push_back(c);
    return;
  }
  if (!pending_blanks_.empty()) {
    line_.append(pending_blanks_);
    pending_blanks_.clear();
  }
  line_.push_back(c);
  line_started_ = true;
  if (line_.size() >= kLinePiece) {
    sink_.Text(line_);
    line_.clear();
  }
}

void CleanUp::EndLine() {
  if (line_started_) {
    if (!line_.empty()) sink_.Text(line_);
    sink_.EndLine();
  }
  line_.clear();
  pending_blanks_.clear();
  line_started_ = false;
}

void CleanUp::Finish() {
  if (star_ != StarState::kNone) Emit(u'"');
  star_ = StarState::kNone;
  EndLine();
}

std::u16string RemoveVariants(std::u16string_view text) {
  // Only the groups pass: "{" and "}" must reach it untouched, and so must every other character.
  std::u16string result;
  std::uint64_t depth = 0;
  std::size_t group_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'(') {
      if (depth++ == 0) group_start = i;
    } else if (c == u')' && depth > 0) {
      --depth;
    } else if (depth == 0) {
      result.push_back(c);
    }
  }
  // "x (a (b) c": the group never closes, so it stays with everything behind it.
  if (depth > 0) result.append(text.substr(group_start));
  return result;
}

}  // namespace pgn2dots::reader
