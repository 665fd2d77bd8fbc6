#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pgn2dots::writer {

/// How the output writes its Braille.
enum class OutputForm : std::uint8_t {
  /// ASCII Braille in the system's code page: each character stands for a cell of the German
  /// 6-dot table (the reader's Braille table decides the dots).
  kAsciiBraille,
  /// Each character as the Unicode Braille pattern of its cell, UTF-8 with a byte-order mark.
  kUnicodeBraille,
  /// North American ASCII Braille for embossers: 40 cells a line, 25 lines a page.
  kBrf,
};

/// The cells of a BRF line and the lines of a BRF page.
inline constexpr std::size_t kBrfLineCells = 40;
inline constexpr std::size_t kBrfPageLines = 25;

/// Appends text (lines ended by CR LF) as the Unicode Braille patterns of its characters, in
/// UTF-8; the line ends stay.
void AppendUnicodeBraille(std::u16string_view text, std::string& out);

/// Writes text (lines ended by CR LF) as BRF lines of at most 40 cells, broken at spaces: a word
/// goes to the next line whole unless it alone is longer than a line. Text may come in pieces;
/// a line is complete at its line end.
class BrfLineBreaker {
 public:
  /// Appends the complete lines of `text`, each ended by CR LF, to `out`.
  void Add(std::u16string_view text, std::string& out);

 private:
  /// The word read so far goes on the line, or starts the next one.
  void PlaceWord(std::string& out);
  void EndLine(std::string& out);

  std::string line_;        // the cells of the line being filled
  std::string word_;        // the cells of the word being read
  std::size_t spaces_ = 0;  // spaces between the line and the word
};

/// Inserts a form feed before every 25th line's successor: the pages of a BRF file. Bytes may
/// come in pieces.
class BrfPager {
 public:
  /// Appends `bytes` (lines ended by LF) to `out`, a form feed before each new page.
  void Add(std::string_view bytes, std::string& out);

 private:
  std::size_t lines_on_page_ = 0;
  bool at_line_start_ = true;
};

}  // namespace pgn2dots::writer
