#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer/braille_cells.h"
#include "writer/composed_characters.h"

namespace pgn2dots::writer {

/// How the output writes its Braille.
enum class OutputForm : std::uint8_t {
  /// ASCII Braille in the system's code page: each character stands for a cell of the German
  /// 6-dot table (the reader's Braille table decides the dots).
  kAsciiBraille,
  /// Each character as the Unicode Braille pattern of its cell, UTF-8 with a byte-order mark.
  kUnicodeBraille,
  /// North American ASCII Braille for embossers: lines and pages of the embosser's size.
  kBrf,
};

/// The size of a BRF page: the cells of a line and the lines of a page (0: no pages, so no form
/// feeds and no page numbers).
struct BrfSize {
  std::size_t line_cells = 40;
  std::size_t page_lines = 25;
};

/// The sizes an embosser may be given.
inline constexpr std::size_t kMinBrfLineCells = 20;
inline constexpr std::size_t kMaxBrfLineCells = 200;
inline constexpr std::size_t kMinBrfPageLines = 10;
inline constexpr std::size_t kMaxBrfPageLines = 200;

/// The form of the output, and in BRF its size.
struct OutputSettings {
  OutputSettings(OutputForm output_form = OutputForm::kAsciiBraille, BrfSize brf_size = {})
      : form(output_form), brf(brf_size) {}
  OutputForm form;
  BrfSize brf;
};

/// Writes text (lines ended by CR LF) as the Unicode Braille patterns of its characters, in
/// UTF-8; the line ends stay. Letters with combining marks are composed first. Text may come in
/// pieces.
class UnicodeBrailleEncoder {
 public:
  void Add(std::u16string_view text, std::string& out);

 private:
  ComposedCharacters characters_;
};

/// The BRF text of games as BrfEncoder hands it to BrfLayout: the BRF characters of each line,
/// each line ended by LF, and these marks.
namespace brf_marks {
/// Begins a game.
inline constexpr char kGameStart = '\x1E';
/// Stands behind the opening sign of a move line.
inline constexpr char kMoveLine = '\x1F';
/// A blank cell that is no place to break a line: behind a move number, a no-break space.
inline constexpr char kFixedBlank = '\x1A';
}  // namespace brf_marks

/// Encodes the text of games as BRF characters, line by line, unbroken: notation as the cells of
/// each character (BrfCellsOf), header text as German Basisschrift writes it whole
/// (AppendBasisschrift); letters with combining marks composed first. A line may mix both: the
/// words of a header text and notation words, each added in its turn. Marks where a game begins,
/// which line holds its moves, and the blanks that must not break a line: behind a move number
/// (Braille digit signs only) and behind the opening sign "{$" when a number follows apart.
class BrfEncoder {
 public:
  /// Marks the start of a game.
  void StartGame(std::string& out) const { out.push_back(brf_marks::kGameStart); }
  /// Adds notation (the move line: "{$, e/ e? ; sf: sc+_} "): each character as its cells. It may
  /// come in pieces, and hold line ends (CR LF).
  void AddNotation(std::u16string_view text, std::string& out);
  /// Adds a header text, translated as a whole by German Basisschrift; a blank in it is a place
  /// to break the line. The text holds no line end, and a mark of the table that stands at its
  /// edge is translated as if a blank stood beside it.
  void AddHeaderText(std::u16string_view text, std::string& out);
  /// Ends the line.
  void EndLine(std::string& out) { AddNotation(u"\r\n", out); }

 private:
  void AddCharacter(char32_t c, std::string& out);

  ComposedCharacters characters_;
  std::u32string header_;            // the header text being translated, composed
  std::vector<BrailleCell> cells_;   // its cells
  std::size_t line_characters_ = 0;  // characters of the line so far
  bool move_line_ = false;           // the line began with "{$"
  bool opening_sign_ = false;        // the line began with "{"
  std::size_t word_characters_ = 0;  // characters of the word so far
  bool word_is_number_ = false;      // so far: Braille digit signs, behind "{$" at the line start
};

/// Lays out what BrfEncoder made in lines and pages of the given size, in the order of the
/// output: lines broken at blanks, never at a fixed one; a word longer than a line broken with a
/// hyphen cell (dots 3-6) at the line's end, never before a comma, full stop or other closing
/// punctuation, so that no line begins with one; a form
/// feed between pages; the first line of each page ends with its number ("#A", "#AJ" for 10),
/// right-aligned behind at least three blank cells. The empty line between two games is dropped
/// where it would begin a page, and a game whose header lines and first line of moves do not fit
/// on the rest of a page begins on the next one. Bytes may come in pieces.
class BrfLayout {
 public:
  explicit BrfLayout(BrfSize size) : size_(size) {}
  /// Appends the lines of `encoded` that are settled to `out`, each ended by CR LF.
  void Add(std::string_view encoded, std::string& out);
  /// At the end of the output: settles what is still held (a game whose moves never came).
  void Finish(std::string& out);

 private:
  void Feed(std::string_view encoded);
  void AddByte(char c);
  /// The cells of the line being filled, or of the one `ahead` lines behind it.
  std::size_t LineCells(std::size_t ahead = 0) const;
  /// The line being filled begins a page.
  bool LineBeginsPage() const;
  /// The word read so far goes on the line, or starts the next one.
  void PlaceWord();
  /// Breaks a word longer than a line into lines of its own, once it is known to be one.
  void CutLongWord();
  /// Ends the line before the word, drops the spaces before it, and fills whole lines with the
  /// word, each ended by a hyphen cell, while it is longer than a line.
  void BreakBeforeWord();
  void EndLine();
  void StartGame();
  /// Where a game's header and its first line of moves are laid out, settles them: on the page
  /// they began on, or laid out again from the start of the next page.
  void SettleGame();

  const BrfSize size_;
  std::string* settled_ = nullptr;  // where settled lines go
  std::string* out_ = nullptr;      // where lines go: settled_, or the game's while it is held
  std::size_t page_ = 0;            // the number of the page begun last; 0 before the first
  std::size_t lines_on_page_ = 0;
  bool has_games_ = false;
  std::string line_;        // the cells of the line being filled
  std::string word_;        // the cells of the word being read
  std::size_t spaces_ = 0;  // blanks between the line and the word

  // A game's header and first line of moves, while they are laid out: their text, the lines made
  // of them, and where the page stood before them.
  struct GameStart {
    bool open = false;
    bool moves_begun = false;
    bool complete = false;
    std::string text;
    std::string lines;
    std::size_t page = 0;
    bool began_page = false;
  } game_;
};

}  // namespace pgn2dots::writer
