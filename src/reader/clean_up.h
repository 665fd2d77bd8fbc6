#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unit_scan.h"
#include "support/text_helpers.h"

namespace pgn2dots::reader {

/// Receives the cleaned lines of the input, each possibly in several pieces.
class LineSink {
 public:
  virtual ~LineSink() = default;
  /// More characters of the current line (never empty).
  virtual void Text(std::u16string_view chars) = 0;
  /// The current line is complete.
  virtual void EndLine() = 0;
  /// A line ended that is empty once cleaned: nothing but blanks, comments, variations or "*".
  virtual void EmptyLine() {}
};

/// What a pass of the clean-up knows of the line it is in. A tag line begins with "[" (blanks
/// before it aside); each tag runs to its closing "]": the first "]" behind a quotation mark
/// that closes the value (blanks between them aside), or any "]" while no quotation mark came.
/// Behind a tag, blanks and a further "[" keep the line a tag line; anything else begins movetext
/// on the rest of the line ("[Event \"A\"][White \"B\"] 1. e4"). Comments and groups do not
/// begin in a tag: "[Site \"corr (FS\"]" is header text.
class LineState {
 public:
  /// Moves on behind `c`; true when `c` is the "]" that closes a tag.
  constexpr bool Next(char16_t c) {
    if (c == u'\n') {
      *this = LineState();
      return false;
    }
    switch (kind_) {
      case Kind::kStart:
      case Kind::kBetweenTags:
        if (IsLineBlank(c)) return false;
        if (c == u'[') {
          kind_ = Kind::kTag;
          quotes_ = 0;
          after_quote_ = false;
        } else {
          kind_ = Kind::kOther;
        }
        return false;
      case Kind::kTag:
        if (c == u'"') {
          if (quotes_ < 2) ++quotes_;
          after_quote_ = true;
        } else if (c == u']' && (quotes_ == 0 || (quotes_ == 2 && after_quote_))) {
          kind_ = Kind::kBetweenTags;
          return true;
        } else if (!IsLineBlank(c)) {
          after_quote_ = false;
        }
        return false;
      case Kind::kOther:
        return false;
    }
    return false;
  }
  /// The states behind the characters of a run, none of them a line break or "]".
  void NextRun(const char16_t* begin, const char16_t* end) {
    const char16_t* c = begin;
    // Until the kind of the line is known: blanks and a "[", one by one.
    for (; c < end && kind_ != Kind::kTag; ++c) {
      if (kind_ == Kind::kOther) return;  // only a line break changes it
      Next(*c);
    }
    // In a tag only the quotation marks count, and whether the last character above the blanks
    // is one: the header text goes by in a few looks.
    const char16_t* last = end;
    while (last > c && IsLineBlank(last[-1])) --last;
    if (last == c) return;
    for (const char16_t* quote = base::FindStop<false, false, u'"'>(c, last);
         quote != last && quotes_ < 2;
         quote = base::FindStop<false, false, u'"'>(quote + 1, last)) {
      ++quotes_;
    }
    after_quote_ = last[-1] == u'"';
  }
  /// Nothing but blanks so far on the line.
  constexpr bool AtStart() const { return kind_ == Kind::kStart; }
  /// In a tag or between tags: header text, where comments and groups begin nowhere.
  constexpr bool InTags() const { return kind_ == Kind::kTag || kind_ == Kind::kBetweenTags; }
  /// Movetext (or other text) on this line: comments and groups begin here.
  constexpr bool InOther() const { return kind_ == Kind::kOther; }
  /// The line goes on behind a comment: whatever follows is no tag.
  constexpr void SetOther() { kind_ = Kind::kOther; }

 private:
  enum class Kind : std::uint8_t { kStart, kTag, kBetweenTags, kOther };
  static constexpr bool IsLineBlank(char16_t c) {
    return support::IsBlank(c) || support::IsWideSpace(c);
  }
  Kind kind_ = Kind::kStart;
  std::uint8_t quotes_ = 0;   // quotation marks in the tag so far, up to 2
  bool after_quote_ = false;  // the last character above the blanks was a quotation mark
};

/// The rule for variants, as a stream, which CleanUp runs on what the brace comments leave:
/// every outermost balanced parenthesised group goes, nested groups with it, and a ")" that closes
/// nothing stays; a tag line that begins outside a group is text. A "(" that is never closed
/// keeps itself and all behind it; that is known only at the end of the text, so until then the
/// text behind it goes, and Rewind() names where to read again from.
class VariantFilter {
 public:
  /// Whether the character at `index` stays; false when a group takes it.
  bool Keep(char16_t c, std::uint64_t index) {
    if (state_.ended) return true;
    if (state_.depth == 0) {
      state_.line.Next(c);
      if (state_.line.InTags()) return true;
    }
    if (c == u'(') {
      if (state_.depth == 0) {
        if (state_.open_group == index) {
          // The "(" of the group left open, read again: it and everything behind it stay.
          state_.ended = true;
          return true;
        }
        group_start_ = index;
      }
      ++state_.depth;
      return false;
    }
    if (c == u')') {
      if (state_.depth == 0) return true;  // closes nothing
      --state_.depth;
      return false;
    }
    return state_.depth == 0;
  }
  /// Characters that the filter keeps were passed by: no line break, parenthesis or closing
  /// bracket among them.
  void PassedBy(const char16_t* begin, const char16_t* end) {
    if (state_.depth == 0) state_.line.NextRun(begin, end);
  }
  /// Inside a group: only "(" and ")" still matter, everything else goes.
  bool InGroup() const { return state_.depth > 0; }
  /// The group left open has been reached again: every character stays.
  bool Ended() const { return state_.ended; }
  /// `count` more "(" inside a group, at once.
  void Deepen(std::uint64_t count) { state_.depth += count; }
  /// At the end of the text: the index of the "(" of the group left open, from which the text is
  /// to be read again (with every character from there on kept); empty when every group closed.
  std::optional<std::uint64_t> Rewind() {
    if (state_.depth == 0) return std::nullopt;
    state_.open_group = group_start_;
    state_.depth = 0;
    state_.line.SetOther();  // as behind the "(", which began no tag line
    return group_start_;
  }

 private:
  /// What decides the filtering of the characters to come; a fresh filter has the defaults.
  struct State {
    std::uint64_t depth = 0;                  // only outermost groups count
    LineState line;                           // of the line, where no group is open
    std::optional<std::uint64_t> open_group;  // a "(" known never to be closed
    bool ended = false;
  };

  State state_;
  // Where the open group began: it counts only while a group is open.
  std::uint64_t group_start_ = 0;
};

/// Cleans the decoded text in one pass, as a stream: brace comments, comments from ";" to the
/// end of the line, escape lines ("%" first), parenthesised groups, "\"*\"" (becomes "?"), and
/// outside tags every "*" goes ("#" is left to the move conversion, where it marks a mate);
/// outside tags every blank becomes a space; lines are
/// trimmed, and empty lines only reported (LineSink::EmptyLine). Each tag of a tag line, and the
/// movetext behind its last tag, is a line of its own. The groups go by VariantFilter's rule.
///
/// A "{" without any "}" behind it, and a "(" that is never closed, keep all text behind them.
/// Whether that is so is known only at the end of the text; until then the text behind them is
/// dropped. At the end, Rewind() names the index to read again from, and the text from there on
/// is then kept (the stages behind have seen nothing of it, so nothing is lost).
class CleanUp {
 public:
  explicit CleanUp(LineSink& sink) : sink_(sink) {}

  /// Cleans more text; `first_index` is the index of its first unit in the whole text. Line
  /// breaks are "\n".
  void Feed(std::u16string_view units, std::uint64_t first_index);
  /// At the end of the text: the index to feed the text again from, when a "{" or "(" was left
  /// open; empty when the text is done.
  std::optional<std::uint64_t> Rewind();
  /// After the last unit: completes the last line.
  void Finish();

 private:
  enum class BraceMode : std::uint8_t { kOutside, kInComment, kLineComment, kEnded };
  enum class StarState : std::uint8_t { kNone, kQuote, kQuoteStar };
  /// The state of the brace pass, kept where a group began, to read again from there.
  struct BraceState {
    BraceMode mode;
    LineState line;
  };

  /// Tells the passes of a run that none changes: no line break, brace, parenthesis, "]", ";",
  /// "%" or other blank than the space in it.
  void PassRun(const char16_t* begin, const char16_t* end);

  /// Blanks that wait, in order. The latest run of one character is a character and a count,
  /// so blanks of one kind (a million spaces) take no room. The runs before it are packed into
  /// blocks of bytes (a blank is below U+0021, so it fits in one): a run of one blank is its byte,
  /// a longer run its byte followed by its length in bytes from 0x80 on, 7 bits each, the highest
  /// first. So a held blank takes at most 1 byte whatever the mix (" \t" alternating), and a
  /// long run of one character at most 11 bytes.
  class HeldBlanks {
   public:
    bool Empty() const { return run_count_ == 0; }
    /// `count` blanks `c` (below U+0021) more.
    void Add(char16_t c, std::uint64_t count) {
      if (c != run_char_ && run_count_ != 0) PackRun();
      run_char_ = c;
      run_count_ += count;
    }
    /// A single run of spaces no longer than `max`: its length; 0 otherwise.
    std::uint64_t FewSpaces(std::uint64_t max) const {
      return packed_blocks_ == 0 && run_char_ == u' ' && run_count_ <= max ? run_count_ : 0;
    }
    /// Calls `put(c, count)` for each run, in order.
    template <typename Put>
    void ForEachRun(Put put) const;
    /// Drops the blanks; the first block stays for the next ones.
    void Clear() {
      run_count_ = 0;
      if (packed_blocks_ != 0) DropPacked();
    }

   private:
    static constexpr std::size_t kBlockBytes = 1 << 14;
    static constexpr int kLengthBits = 7;
    static constexpr std::uint8_t kLengthMark = 0x80;
    static constexpr std::uint64_t kLengthMask = 0x7F;

    void PackRun();
    void PackByte(std::uint8_t byte);
    void DropPacked();

    char16_t run_char_ = 0;
    std::uint64_t run_count_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t packed_blocks_ = 0;  // blocks in use, the last one filled up to `last_bytes_`
    std::size_t last_bytes_ = 0;
  };

  /// Hands on a run of characters that no pass changes; spaces at its end wait, unless
  /// `spaces_stay` (something written follows them on the line).
  void AppendRun(const char16_t* begin, const char16_t* end, bool spaces_stay);
  /// The held blanks go on: a character follows them on the line.
  void ReleaseBlanks() {
    if (!state_.held_blanks.Empty()) ReleaseHeldBlanks();
  }
  void ReleaseHeldBlanks();
  void HandOnFullPiece();
  void FeedOne(char16_t c, std::uint64_t index);
  void PutUncommented(char16_t c, std::uint64_t index);
  void PutStar(char16_t c);
  void Emit(char16_t c);
  /// Ends the line being handed on: at a line break of the text, or behind a tag.
  void EndLine(bool at_line_break);

  /// What the text so far carries into the lines to come.
  struct StreamState {
    // Braces: a "{" opens a comment up to the next "}"; a "}" outside a comment is text. A tag
    // line that begins outside a comment is text to this pass: "[Site \"{Club\"]" opens nothing.
    BraceMode brace = BraceMode::kOutside;
    LineState brace_line;
    std::optional<std::uint64_t> open_brace;  // a "{" known to have no "}" behind it
    // Parentheses, by VariantFilter's rule, on the lines the brace pass leaves.
    VariantFilter variants;
    // The line as it is handed on: which characters stand in a tag.
    LineState out_line;
    // "\"*\"" becomes "?", then "*" goes outside tags.
    StarState star = StarState::kNone;
    // Trimming: blanks inside a line wait until a further character shows they are not trailing.
    bool line_started = false;
    bool line_held_tag = false;  // a tag of this line of the text was handed on as a line
    HeldBlanks held_blanks;
    std::u16string line;
  };

  LineSink& sink_;
  StreamState state_;
  // Where the open comment began, and the braces' state where the open group began, to read
  // again from there: they count only while the stream state has a comment or a group open.
  std::uint64_t comment_start_ = 0;
  BraceState group_brace_ = {BraceMode::kOutside, LineState()};
};

}  // namespace pgn2dots::reader
