#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pgn2dots::reader {

/// Receives the cleaned lines of the input, each possibly in several pieces.
class LineSink {
 public:
  virtual ~LineSink() = default;
  /// More characters of the current line (never empty).
  virtual void Text(std::u16string_view chars) = 0;
  /// The current line is complete.
  virtual void EndLine() = 0;
};

/// Cleans the decoded text in one pass, as a stream: brace comments, parenthesised groups,
/// "\"*\"" (becomes "?"), every "*" and "#" go; lines are trimmed, and empty lines dropped.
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
  enum class BraceMode : std::uint8_t { kOutside, kInComment, kEnded };
  enum class StarState : std::uint8_t { kNone, kQuote, kQuoteStar };

  /// Hands on a run of characters that no pass changes; spaces at its end wait, unless
  /// `spaces_stay` (something written follows them on the line).
  void AppendRun(const char16_t* begin, const char16_t* end, bool spaces_stay);
  void HoldBlanks(char16_t c, std::uint64_t count);
  /// The held blanks go on: a character follows them on the line.
  void ReleaseBlanks() {
    if (!pending_blanks_.empty()) ReleaseHeldBlanks();
  }
  void ReleaseHeldBlanks();
  void HandOnFullPiece();
  void FeedOne(char16_t c, std::uint64_t index);
  void PutUncommented(char16_t c, std::uint64_t index);
  void PutStar(char16_t c);
  void Emit(char16_t c);
  void EndLine();

  LineSink& sink_;
  // Braces: the first "}" that stands before any "{" ends the pass.
  BraceMode brace_ = BraceMode::kOutside;
  std::uint64_t comment_start_ = 0;
  std::optional<std::uint64_t> open_brace_;  // a "{" known to have no "}" behind it
  // Parentheses: only outermost groups count.
  std::uint64_t depth_ = 0;
  std::uint64_t group_start_ = 0;
  BraceMode group_brace_ = BraceMode::kOutside;
  std::optional<std::uint64_t> open_group_;  // a "(" known never to be closed
  bool groups_ended_ = false;
  // "\"*\"" becomes "?", then "*" and "#" go.
  StarState star_ = StarState::kNone;
  // Trimming: blanks inside a line wait until a further character shows they are not trailing.
  bool line_started_ = false;
  struct BlankRun {
    char16_t c;
    std::uint64_t count;
  };
  std::vector<BlankRun> pending_blanks_;  // runs, so that a million spaces take no room
  std::u16string line_;
};

/// The text with every outermost balanced parenthesised group removed, nested groups included;
/// a ")" that closes nothing stays, and so does a "(" that is never closed, with all behind it.
std::u16string RemoveVariants(std::u16string_view text);

}  // namespace pgn2dots::reader
