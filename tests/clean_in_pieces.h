#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reader/clean_up.h"

namespace pgn2dots::fakes {

/// The cleaned lines of a text, each followed by "\n"; a line reported empty is a "\n" alone. And
/// how many empty pieces, and lines ended without any text, the clean-up handed on (it must hand
/// on none: an empty line is only reported).
struct CleanedText {
  std::u16string lines;
  std::size_t empty_pieces = 0;
  std::size_t lines_without_text = 0;
};

/// Cleans a text given with "\n" line breaks, fed in pieces of `piece` units, reading it again
/// from wherever the clean-up asks to.
inline CleanedText CleanInPieces(std::u16string_view text, std::size_t piece) {
  class Collector final : public reader::LineSink {
   public:
    explicit Collector(CleanedText& cleaned) : cleaned_(cleaned) {}
    void Text(std::u16string_view chars) override {
      if (chars.empty()) ++cleaned_.empty_pieces;
      cleaned_.lines.append(chars);
      line_has_text_ = true;
    }
    void EndLine() override {
      if (!line_has_text_) ++cleaned_.lines_without_text;
      cleaned_.lines.push_back(u'\n');
      line_has_text_ = false;
    }
    void EmptyLine() override { cleaned_.lines.push_back(u'\n'); }

   private:
    CleanedText& cleaned_;
    bool line_has_text_ = false;
  };
  CleanedText cleaned;
  Collector collector(cleaned);
  reader::CleanUp clean_up(collector);
  std::size_t from = 0;
  for (;;) {
    for (std::size_t at = from; at < text.size(); at += piece) {
      clean_up.Feed(text.substr(at, piece), at);
    }
    const auto again = clean_up.Rewind();
    if (!again) break;
    from = static_cast<std::size_t>(*again);
  }
  clean_up.Finish();
  return cleaned;
}

}  // namespace pgn2dots::fakes
