#include "reader/clean_up.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "base/unit_scan.h"
#include "support/text_helpers.h"

namespace pgn2dots::reader {

namespace {

/// Pieces of a line are handed on once this many characters have gathered.
constexpr std::size_t kLinePiece = 1 << 16;

/// The next unit a pass must look at: a quotation mark, "*", "]" (which may close a tag),
/// ";" and "%" (which may begin a comment to the line's end), a line break, another blank than
/// the space, any unit beyond ASCII (a wide space is a blank), and the braces and parentheses
/// while their passes still look at them.
template <bool kBracesEnded, bool kGroupsEnded>
const char16_t* FindSpecial(const char16_t* p, const char16_t* end) {
  using base::FindStop;
  if constexpr (kBracesEnded && kGroupsEnded) {
    return FindStop<true, true, u'"', u'*', u']', u';', u'%'>(p, end);
  } else if constexpr (kBracesEnded) {
    return FindStop<true, true, u'(', u')', u'"', u'*', u']', u';', u'%'>(p, end);
  } else if constexpr (kGroupsEnded) {
    return FindStop<true, true, u'{', u'}', u'"', u'*', u']', u';', u'%'>(p, end);
  } else {
    return FindStop<true, true, u'{', u'}', u'(', u')', u'"', u'*', u']', u';', u'%'>(p, end);
  }
}

/// The end of a run of characters that the passes leave as they are: up to the next special
/// unit, but a quotation mark before a plain character goes with the run, since only "\"*\""
/// changes anything ("[Event \"Open" is one run).
template <bool kBracesEnded, bool kGroupsEnded>
const char16_t* FindRunEnd(const char16_t* p, const char16_t* end) {
  p = FindSpecial<kBracesEnded, kGroupsEnded>(p, end);
  while (end - p >= 2 && *p == u'"' &&
         FindSpecial<kBracesEnded, kGroupsEnded>(p + 1, p + 2) == p + 2) {
    p = FindSpecial<kBracesEnded, kGroupsEnded>(p + 2, end);
  }
  return p;
}

/// For a "{" at `open`: the end of its comment when the comment closes before `end` and a
/// character that goes on as it is follows it on its line after spaces; else nullptr.
template <bool kGroupsEnded>
const char16_t* ClosedCommentBeforeText(const char16_t* open, const char16_t* end) {
  const char16_t* const close = base::FindStop<false, false, u'}'>(open + 1, end);
  if (close == end) return nullptr;
  const char16_t* next = close + 1;
  while (next < end && *next == u' ') ++next;
  if (next == end || FindSpecial<false, kGroupsEnded>(next, next + 1) != next + 1) return nullptr;
  return close + 1;
}

/// Inside a group only braces, parentheses and ";" change anything, and a line break, behind
/// which a tag line or an escape line may begin for the brace pass.
const char16_t* FindCommentParenthesisOrLineBreak(const char16_t* p, const char16_t* end) {
  return base::FindStop<false, false, u'{', u'}', u'(', u')', u';', u'\n'>(p, end);
}

}  // namespace

void CleanUp::Feed(std::u16string_view units, std::uint64_t first_index) {
  const char16_t* const begin = units.data();
  const char16_t* const end = begin + units.size();
  const char16_t* p = begin;
  while (p < end) {
    if (state_.brace == BraceMode::kInComment) {
      p = base::FindStop<false, false, u'}'>(p, end);
      if (p == end) return;
      state_.brace = BraceMode::kOutside;
      state_.brace_line.SetOther();  // the line began inside the comment or before it
      ++p;
      continue;
    }
    if (state_.brace == BraceMode::kLineComment) {
      // "; comment" and "%escape" go up to the line break, which stays.
      p = base::FindStop<false, false, u'\n'>(p, end);
      if (p == end) return;
      state_.brace = BraceMode::kOutside;
      continue;
    }
    if (state_.variants.InGroup()) {
      // The brace pass still tells tags from other text inside a group: only until the first
      // character of a line decides, and in tags, is each character looked at.
      if (state_.brace == BraceMode::kOutside &&
          (state_.brace_line.AtStart() || state_.brace_line.InTags())) {
        FeedOne(*p, first_index + static_cast<std::uint64_t>(p - begin));
        ++p;
        continue;
      }
      p = FindCommentParenthesisOrLineBreak(p, end);
      if (p == end) return;
      if (*p == u'(') {
        // A run of "(" only deepens the group: counted in one go.
        const char16_t* const run_end = std::find_if(p, end, [](char16_t c) { return c != u'('; });
        state_.variants.Deepen(static_cast<std::uint64_t>(run_end - p));
        p = run_end;
        continue;
      }
    } else if (state_.star == StarState::kNone) {
      const bool braces_ended = state_.brace == BraceMode::kEnded;
      const bool groups_ended = state_.variants.Ended();
      const char16_t* const run_end =
          braces_ended
              ? (groups_ended ? FindRunEnd<true, true>(p, end) : FindRunEnd<true, false>(p, end))
              : (groups_ended ? FindRunEnd<false, true>(p, end) : FindRunEnd<false, false>(p, end));
      if (run_end > p) {
        PassRun(p, run_end);
        // "e4 {good} e5": when the comment closes in this block and the line goes on behind it,
        // the spaces before it stay for sure, and the comment is passed over at once.
        const char16_t* comment_end = nullptr;
        if (!braces_ended && !state_.brace_line.InTags() && run_end < end && *run_end == u'{' &&
            run_end[-1] == u' ' &&
            state_.open_brace != first_index + static_cast<std::uint64_t>(run_end - begin)) {
          comment_end = groups_ended ? ClosedCommentBeforeText<true>(run_end, end)
                                     : ClosedCommentBeforeText<false>(run_end, end);
        }
        AppendRun(p, run_end, comment_end != nullptr);
        if (comment_end != nullptr) {
          state_.brace_line.SetOther();
          p = comment_end;
        } else {
          p = run_end;
        }
        continue;
      }
    }
    FeedOne(*p, first_index + static_cast<std::uint64_t>(p - begin));
    ++p;
  }
}

void CleanUp::PassRun(const char16_t* begin, const char16_t* end) {
  state_.brace_line.NextRun(begin, end);
  state_.variants.PassedBy(begin, end);
  state_.out_line.NextRun(begin, end);
}

void CleanUp::AppendRun(const char16_t* begin, const char16_t* end, bool spaces_stay) {
  if (!state_.line_started) {
    begin = std::find_if(begin, end, [](char16_t c) { return c != u' '; });
    if (begin == end) return;
  }
  // Spaces at the end of the run wait: they are dropped when the line ends right behind them.
  const char16_t* words_end = end;
  while (words_end > begin && words_end[-1] == u' ') --words_end;
  if (words_end > begin) {
    if (spaces_stay) words_end = end;
    // The run goes to the line as it stands in the decoded text, behind what waits before it.
    ReleaseBlanks();
    if (!state_.line.empty()) {
      sink_.Text(state_.line);
      state_.line.clear();
    }
    sink_.Text(std::u16string_view(begin, static_cast<std::size_t>(words_end - begin)));
    state_.line_started = true;
  }
  if (end > words_end) state_.held_blanks.Add(u' ', static_cast<std::uint64_t>(end - words_end));
}

void CleanUp::HeldBlanks::PackRun() {
  PackByte(static_cast<std::uint8_t>(run_char_));
  if (run_count_ > 1) {
    // "\t" 1000 times: the tab, then 1000 in two bytes of 7 bits, the highest first.
    const int bits = static_cast<int>(std::bit_width(run_count_));
    for (int shift = (bits - 1) / kLengthBits * kLengthBits; shift >= 0; shift -= kLengthBits) {
      PackByte(static_cast<std::uint8_t>(kLengthMark | ((run_count_ >> shift) & kLengthMask)));
    }
  }
  run_count_ = 0;
}

void CleanUp::HeldBlanks::PackByte(std::uint8_t byte) {
  if (packed_blocks_ == 0 || last_bytes_ == kBlockBytes) {
    if (packed_blocks_ == blocks_.size()) {
      blocks_.push_back(std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kBlockBytes]));
    }
    ++packed_blocks_;
    last_bytes_ = 0;
  }
  blocks_[packed_blocks_ - 1][last_bytes_++] = byte;
}

template <typename Put>
void CleanUp::HeldBlanks::ForEachRun(Put put) const {
  char16_t c = 0;
  std::uint64_t count = 0;  // 0 before the first packed run
  bool counted = false;     // the length of `c`'s run has begun
  for (std::size_t block = 0; block < packed_blocks_; ++block) {
    const std::uint8_t* const bytes = blocks_[block].get();
    const std::size_t size = block + 1 == packed_blocks_ ? last_bytes_ : kBlockBytes;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint8_t byte = bytes[i];
      if (byte >= kLengthMark) {
        count = (counted ? count << kLengthBits : 0) | (byte & kLengthMask);
        counted = true;
        continue;
      }
      if (count != 0) put(c, count);
      c = byte;
      count = 1;
      counted = false;
    }
  }
  if (count != 0) put(c, count);
  put(run_char_, run_count_);
}

void CleanUp::HeldBlanks::DropPacked() {
  blocks_.resize(1);
  packed_blocks_ = 0;
  last_bytes_ = 0;
}

void CleanUp::ReleaseHeldBlanks() {
  // A few spaces, as between a move and a comment, go on as they are.
  static constexpr std::u16string_view kSpaces = u"                                ";
  const std::uint64_t spaces = state_.held_blanks.FewSpaces(kSpaces.size());
  if (spaces != 0) {
    if (!state_.line.empty()) {
      sink_.Text(state_.line);
      state_.line.clear();
    }
    sink_.Text(kSpaces.substr(0, static_cast<std::size_t>(spaces)));
    state_.held_blanks.Clear();
    return;
  }
  state_.held_blanks.ForEachRun([this](char16_t c, std::uint64_t count) {
    while (count > 0) {
      const std::uint64_t piece = std::min<std::uint64_t>(count, kLinePiece);
      state_.line.append(static_cast<std::size_t>(piece), c);
      count -= piece;
      HandOnFullPiece();
    }
  });
  state_.held_blanks.Clear();
}

void CleanUp::HandOnFullPiece() {
  if (state_.line.size() >= kLinePiece) {
    sink_.Text(state_.line);
    state_.line.clear();
  }
}

inline void CleanUp::FeedOne(char16_t c, std::uint64_t index) {
  switch (state_.brace) {
    case BraceMode::kInComment:
      if (c == u'}') {
        state_.brace = BraceMode::kOutside;
        state_.brace_line.SetOther();
      }
      return;
    case BraceMode::kLineComment:
      if (c != u'\n') return;
      state_.brace = BraceMode::kOutside;
      [[fallthrough]];
    case BraceMode::kOutside: {
      const bool line_start = state_.brace_line.AtStart();
      state_.brace_line.Next(c);
      // "[Site \"{Club\"]": in a tag a brace is text. So is a "}" that closes nothing
      // ("e4 } e5 {x}" loses its comment all the same).
      if (!state_.brace_line.InTags()) {
        if (c == u'{') {
          if (state_.open_brace == index) {
            state_.brace = BraceMode::kEnded;
            PutUncommented(c, index);
          } else {
            state_.brace = BraceMode::kInComment;
            comment_start_ = index;
          }
          return;
        }
        // PGN's comment to the end of the line, and its escape line ("%" first on a line).
        if (c == u';' || (c == u'%' && line_start)) {
          state_.brace = BraceMode::kLineComment;
          return;
        }
      }
      PutUncommented(c, index);
      return;
    }
    case BraceMode::kEnded:
      PutUncommented(c, index);
      return;
  }
}

inline void CleanUp::PutUncommented(char16_t c, std::uint64_t index) {
  const bool in_group = state_.variants.InGroup();
  if (state_.variants.Keep(c, index)) {
    if (c == u'\n') {
      // What waits (a quotation mark and "*" of a tag left open) goes before the line ends.
      PutStar(c);
      state_.out_line.Next(c);
      return;
    }
    const bool closes_tag = state_.out_line.Next(c);
    PutStar(c);
    // "[Event \"A\"] [White \"B\"] 1. e4": each tag, and the movetext behind them, on a line of
    // its own.
    if (closes_tag) EndLine(/*at_line_break=*/false);
  } else if (!in_group) {
    // A "(" began a group: read again from it, the braces stand as now.
    group_brace_ = {state_.brace, state_.brace_line};
  }
}

std::optional<std::uint64_t> CleanUp::Rewind() {
  if (state_.brace == BraceMode::kInComment) {
    state_.open_brace = comment_start_;
    state_.brace = BraceMode::kOutside;
    state_.brace_line.SetOther();  // as behind the "{", which began no tag line
    return comment_start_;
  }
  const std::optional<std::uint64_t> open_group = state_.variants.Rewind();
  if (open_group) {
    state_.brace = group_brace_.mode;
    state_.brace_line = group_brace_.line;
  }
  return open_group;
}

inline void CleanUp::PutStar(char16_t c) {
  switch (state_.star) {
    case StarState::kNone:
      if (c == u'"') {
        state_.star = StarState::kQuote;
      } else {
        Emit(c);
      }
      return;
    case StarState::kQuote:
      if (c == u'*') {
        state_.star = StarState::kQuoteStar;
      } else if (c == u'"') {
        Emit(u'"');
      } else {
        state_.star = StarState::kNone;
        Emit(u'"');
        Emit(c);
      }
      return;
    case StarState::kQuoteStar:
      state_.star = StarState::kNone;
      if (c == u'"') {
        Emit(u'?');
      } else {
        Emit(u'"');
        Emit(u'*');  // which only a tag keeps
        Emit(c);
      }
      return;
  }
}

inline void CleanUp::Emit(char16_t c) {
  // A tag keeps its characters as they are ("[White \"ChessKid*\"]"); elsewhere "*" goes, and
  // every blank separates words as a space does.
  const bool in_tags = state_.out_line.InTags();
  if (c == u'*' && !in_tags) return;
  if (c == u'\n') {
    EndLine(/*at_line_break=*/true);
    return;
  }
  if (support::IsBlank(c) || (support::IsWideSpace(c) && !in_tags)) {
    if (state_.line_started) state_.held_blanks.Add(in_tags ? c : u' ', 1);
    return;
  }
  ReleaseBlanks();
  state_.line.push_back(c);
  state_.line_started = true;
  HandOnFullPiece();
}

void CleanUp::EndLine(bool at_line_break) {
  if (state_.line_started) {
    if (!state_.line.empty()) sink_.Text(state_.line);
    sink_.EndLine();
  } else if (at_line_break && !state_.line_held_tag) {
    sink_.EmptyLine();
  }
  state_.line.clear();
  state_.held_blanks.Clear();
  state_.line_started = false;
  // Blanks behind a tag make no empty line.
  state_.line_held_tag = !at_line_break;
}

void CleanUp::Finish() {
  if (state_.star != StarState::kNone) {
    Emit(u'"');
    if (state_.star == StarState::kQuoteStar) Emit(u'*');
  }
  state_.star = StarState::kNone;
  // The text's last line, when it has no line break behind it.
  if (state_.line_started) EndLine(/*at_line_break=*/true);
}

}  // namespace pgn2dots::reader
