#include "writer/output_form.h"

#include <cstring>

#include "base/code_page.h"
#include "writer/braille_cells.h"

namespace pgn2dots::writer {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

/// Calls `cell(c)` for each character of the text and `line_end(c)` for CR and LF; a surrogate
/// pair is one character.
template <typename Cell, typename LineEnd>
void ForEachCharacter(std::u16string_view text, Cell cell, LineEnd line_end) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      line_end(c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cell(CellOf(0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[++i] - 0xDC00)));
    } else {
      cell(CellOf(c));
    }
  }
}

}  // namespace

void AppendUnicodeBraille(std::u16string_view text, std::string& out) {
  ForEachCharacter(
      text,
      [&out](BrailleCell cell) {
        // U+2800 + cell in UTF-8: E2, A0 or A1 with the top bits of the cell, 80 + its low six.
        out.push_back('\xE2');
        out.push_back(static_cast<char>(0xA0 | (cell >> 6)));
        out.push_back(static_cast<char>(0x80 | (cell & 0x3F)));
      },
      [&out](char16_t c) { out.push_back(static_cast<char>(c)); });
}

void BrfLineBreaker::Add(std::u16string_view text, std::string& out) {
  ForEachCharacter(
      text,
      [this, &out](BrailleCell cell) {
        const char c = BrfChar(cell);
        if (c == ' ') {
          if (!word_.empty()) PlaceWord(out);
          ++spaces_;
          return;
        }
        word_.push_back(c);
        if (word_.size() > kBrfLineCells) {
          // A word longer than a line fills lines of its own.
          if (!line_.empty()) EndLine(out);
          spaces_ = 0;
          line_.assign(word_, 0, kBrfLineCells);
          word_.erase(0, kBrfLineCells);
          EndLine(out);
        }
      },
      [this, &out](char16_t c) {
        if (c == u'\n') {
          PlaceWord(out);
          // Spaces at the end of a line stay where they fit.
          if (line_.size() + spaces_ <= kBrfLineCells) line_.append(spaces_, ' ');
          EndLine(out);
        }
      });
}

void BrfLineBreaker::PlaceWord(std::string& out) {
  if (word_.empty()) return;
  if (line_.size() + spaces_ + word_.size() <= kBrfLineCells) {
    line_.append(spaces_, ' ');
    line_.append(word_);
  } else {
    // The word goes to the next line; the spaces before it give way to the line break.
    if (!line_.empty()) EndLine(out);
    line_ = word_;
  }
  spaces_ = 0;
  word_.clear();
}

void BrfLineBreaker::EndLine(std::string& out) {
  out.append(line_).append("\r\n");
  line_.clear();
  spaces_ = 0;
}

void BrfPager::Add(std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    if (at_line_start_ && lines_on_page_ == kBrfPageLines) {
      out.push_back('\f');
      lines_on_page_ = 0;
    }
    const void* const end = std::memchr(bytes.data(), '\n', bytes.size());
    if (end == nullptr) {
      out.append(bytes);
      at_line_start_ = false;
      return;
    }
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()) + 1;
    out.append(bytes.substr(0, length));
    bytes.remove_prefix(length);
    ++lines_on_page_;
    at_line_start_ = true;
  }
}

}  // namespace pgn2dots::writer
