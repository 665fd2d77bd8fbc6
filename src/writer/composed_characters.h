#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unit_scan.h"

namespace pgn2dots::writer {

/// The canonical combining class of a character: 0 for a starter, such as every letter; a
/// combining mark's class otherwise. Characters outside the BMP count as starters.
std::uint8_t CombiningClassOf(char32_t c);

/// The character that `first` followed by `second` composes into canonically (Unicode's NFC:
/// "u" and U+0308 give "ü"), or 0 when they compose into none.
char32_t ComposedOf(char32_t first, char32_t second);

/// Reads text (lines ended by CR LF) as characters, a letter followed by combining marks composed
/// where Unicode has one character for them, as NFC composes them ("u" U+0308 as "ü", "a" U+0323
/// U+0302 as U+1EAD). A surrogate pair is one character. Text may come in pieces that never split
/// a surrogate pair: a character that may still compose with the next piece is held back until
/// then, and a line end passes everything held.
class ComposedCharacters {
 public:
  /// Calls `emit(c)` for what is held back: the text so far ends here.
  template <typename Emit>
  void Flush(Emit emit) {
    Release(emit);
  }

  /// Calls `emit(c)` for each composed character of `text` that is settled, CR and LF included.
  template <typename Emit>
  void Add(std::u16string_view text, Emit emit) {
    Add(text, emit, [&emit](std::u16string_view run) {
      for (const char16_t c : run) emit(c);
    });
  }

  /// As Add(text, emit), but hands settled runs of characters below U+0300 (all of them ASCII in
  /// a move line) on at once as `emit_run(run)`, in their place among the characters.
  template <typename Emit, typename EmitRun>
  void Add(std::u16string_view text, Emit emit, EmitRun emit_run) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] < kFirstMark) {
        // A character below the first mark neither is a mark nor composes with the one before
        // it: it settles what is held, and each of a run of them settles the one before it.
        // Only the run's last one is held, as it may compose with what comes next.
        Release(emit);
        const std::size_t end = static_cast<std::size_t>(
            base::FindUnitFrom<kFirstMark>(text.data() + i + 1, text.data() + text.size()) -
            text.data());
        const char16_t last = text[end - 1];
        if (last == u'\r' || last == u'\n') {
          emit_run(text.substr(i, end - i));
        } else {
          if (end - 1 > i) emit_run(text.substr(i, end - 1 - i));
          starter_ = last;
          has_starter_ = true;
        }
        i = end - 1;
        continue;
      }
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      }
      if (!Take(c)) {
        Release(emit);
        Hold(c, emit);
      }
    }
  }

  /// No character below this is a combining mark or the second of a composition pair.
  static constexpr char16_t kFirstMark = 0x300;

 private:
  /// The most marks held behind a starter; behind more, the starter composes no further (NFC's
  /// stream-safe text has at most 30).
  static constexpr std::size_t kMaxHeldMarks = 32;

  /// Composes `c` into what is held, or holds it as a mark behind the starter; false when it is
  /// not taken (nothing is held, a starter that does not compose, a mark behind too many).
  bool Take(char32_t c);
  /// Holds `c` as the new starter, or passes a mark with no starter before it on at once.
  template <typename Emit>
  void Hold(char32_t c, Emit emit) {
    if (CombiningClassOf(c) == 0) {
      starter_ = c;
      has_starter_ = true;
    } else {
      emit(c);
    }
  }
  /// Passes the starter and the marks behind it on.
  template <typename Emit>
  void Release(Emit emit) {
    if (!has_starter_) return;
    emit(starter_);
    for (const char32_t mark : marks_) emit(mark);
    has_starter_ = false;
    marks_.clear();
  }

  bool has_starter_ = false;
  char32_t starter_ = 0;
  std::u32string marks_;              // the marks behind the starter that did not compose with it
  std::uint8_t last_mark_class_ = 0;  // the class of the last of them
};

}  // namespace pgn2dots::writer
