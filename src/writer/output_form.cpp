#include "writer/output_form.h"

#include "support/braille_digits.h"
#include "writer/basisschrift.h"
#include "writer/braille_cells.h"

namespace pgn2dots::writer {

namespace {

/// Blank cells at least between the text of a page's first line and the page number.
constexpr std::size_t kPageNumberGap = 3;

/// The cell that ends a line inside a word broken over two lines: dots 3-6 in BRF.
constexpr char kHyphen = '-';

/// The BRF characters of the cells that close a word in German Basisschrift: comma, full stop,
/// semicolon, colon, question and exclamation mark. No line begins with one.
bool ClosesWord(char c) {
  constexpr std::string_view kClosing = "1'2356";
  return kClosing.find(c) != std::string_view::npos;
}

/// A page number as a Braille number in BRF: the number sign and the digits as the letters a to
/// j ("#A" for 1, "#AJ" for 10).
std::string PageNumber(std::size_t page) {
  std::string digits;
  for (; page > 0; page /= 10) digits.insert(digits.begin(), "JABCDEFGHI"[page % 10]);
  return "#" + digits;
}

std::size_t PageNumberCells(std::size_t page) {
  std::size_t cells = 1;
  for (; page > 0; page /= 10) ++cells;
  return cells;
}

}  // namespace

void UnicodeBrailleEncoder::Add(std::u16string_view text, std::string& out) {
  characters_.Add(text, [&out](char32_t c) {
    if (c == U'\r' || c == U'\n') {
      out.push_back(static_cast<char>(c));
      return;
    }
    // U+2800 + cell in UTF-8: E2, A0 or A1 with the top bits of the cell, 80 + its low six.
    const BrailleCell cell = CellOf(c);
    out.push_back('\xE2');
    out.push_back(static_cast<char>(0xA0 | (cell >> 6)));
    out.push_back(static_cast<char>(0x80 | (cell & 0x3F)));
  });
}

void BrfEncoder::AddNotation(std::u16string_view text, std::string& out) {
  characters_.Add(text, [this, &out](char32_t c) { AddCharacter(c, out); });
}

void BrfEncoder::AddHeaderText(std::u16string_view text, std::string& out) {
  // The notation before it is complete.
  characters_.Flush([this, &out](char32_t c) { AddCharacter(c, out); });
  header_.clear();
  characters_.Add(text, [this](char32_t c) { header_.push_back(c); });
  characters_.Flush([this](char32_t c) { header_.push_back(c); });
  cells_.clear();
  AppendBasisschrift(header_, cells_);
  for (const BrailleCell cell : cells_) {
    if (cell == kBreakingBlank) {
      out.push_back(' ');
    } else {
      const char brf = BrfChar(cell);
      // A blank cell that is no space (a no-break space) never breaks a line.
      out.push_back(brf == ' ' ? brf_marks::kFixedBlank : brf);
    }
  }
  line_characters_ += header_.size();
  word_characters_ = 0;
  word_is_number_ = false;
}

void BrfEncoder::AddCharacter(char32_t c, std::string& out) {
  if (c == U'\r') return;
  if (c == U'\n') {
    out.push_back('\n');
    line_characters_ = 0;
    move_line_ = false;
    opening_sign_ = false;
    word_characters_ = 0;
    return;
  }
  const std::size_t position = line_characters_++;
  if (c == U' ') {
    // A move number keeps the half-move behind it on its line.
    const bool fixed = move_line_ && word_characters_ > 0 && word_is_number_;
    out.push_back(fixed ? brf_marks::kFixedBlank : ' ');
    word_characters_ = 0;
    return;
  }
  bool number_part = c <= 0xFFFF && support::IsBrailleDigit(static_cast<char16_t>(c));
  if (position == 0 && c == U'{') {
    opening_sign_ = true;
    number_part = true;
  } else if (position == 1 && opening_sign_ && c == U'$') {
    move_line_ = true;
    number_part = true;
  }
  word_is_number_ = (word_characters_ == 0 || word_is_number_) && number_part;
  ++word_characters_;
  for (const BrailleCell cell : BrfCellsOf(c)) {
    const char brf = BrfChar(cell);
    // A blank that is no space (a no-break space) never breaks a line.
    out.push_back(brf == ' ' ? brf_marks::kFixedBlank : brf);
  }
  if (position == 1 && move_line_) out.push_back(brf_marks::kMoveLine);
}

void BrfLayout::Add(std::string_view encoded, std::string& out) {
  out_ = game_.open ? &game_.lines : &out;
  settled_ = &out;
  Feed(encoded);
}

void BrfLayout::Finish(std::string& out) {
  out_ = game_.open ? &game_.lines : &out;
  settled_ = &out;
  // Laid out again on the next page, it is still held once; then it is settled where it stands.
  while (game_.open) SettleGame();
}

void BrfLayout::Feed(std::string_view encoded) {
  for (const char c : encoded) {
    AddByte(c);
    if (game_.complete) SettleGame();
  }
}

void BrfLayout::AddByte(char c) {
  if (c == brf_marks::kGameStart) {
    // A game whose moves were never seen is settled as far as it went.
    if (game_.open) SettleGame();
    StartGame();
    return;
  }
  if (game_.open) game_.text.push_back(c);
  switch (c) {
    case brf_marks::kMoveLine:
      game_.moves_begun = true;
      return;
    case '\n':
      PlaceWord();
      // Spaces at the end of a line stay where they fit.
      if (line_.size() + spaces_ <= LineCells()) line_.append(spaces_, ' ');
      EndLine();
      return;
    case ' ':
      PlaceWord();
      ++spaces_;
      return;
    case brf_marks::kFixedBlank:
      word_.push_back(' ');
      break;
    default:
      word_.push_back(c);
      break;
  }
  CutLongWord();
}

bool BrfLayout::LineBeginsPage() const {
  return size_.page_lines != 0 && (page_ == 0 || lines_on_page_ == size_.page_lines);
}

std::size_t BrfLayout::LineCells(std::size_t ahead) const {
  if (size_.page_lines == 0) return size_.line_cells;
  std::size_t page = page_;
  std::size_t index = lines_on_page_;
  if (LineBeginsPage()) {
    ++page;
    index = 0;
  }
  index += ahead;
  if (index >= size_.page_lines) {
    ++page;
    index = 0;
  }
  if (index != 0) return size_.line_cells;
  // The first line of a page leaves room for the page number.
  const std::size_t number = kPageNumberGap + PageNumberCells(page);
  return size_.line_cells > number ? size_.line_cells - number : 1;
}

void BrfLayout::PlaceWord() {
  if (word_.empty()) return;
  // The word goes to the next line; the spaces before it give way to the line break.
  if (line_.size() + spaces_ + word_.size() > LineCells()) BreakBeforeWord();
  line_.append(spaces_, ' ');
  line_.append(word_);
  spaces_ = 0;
  word_.clear();
}

void BrfLayout::CutLongWord() {
  if (line_.size() + spaces_ + word_.size() <= LineCells()) return;
  if (line_.empty() ? word_.size() <= LineCells() : word_.size() <= LineCells(1)) return;
  // A word longer than a line fills lines of its own.
  BreakBeforeWord();
}

void BrfLayout::BreakBeforeWord() {
  if (!line_.empty()) EndLine();
  spaces_ = 0;
  while (word_.size() > LineCells()) {
    std::size_t cut = LineCells();
    if (cut > 2) {
      // The hyphen takes the last cell; what follows the cut begins with no closing mark.
      cut -= 1;
      while (cut > 1 && ClosesWord(word_[cut])) --cut;
    }
    line_.assign(word_, 0, cut);
    if (cut < LineCells()) line_.push_back(kHyphen);
    word_.erase(0, cut);
    EndLine();
  }
}

void BrfLayout::EndLine() {
  if (LineBeginsPage()) {
    if (page_ > 0) out_->push_back('\f');
    ++page_;
    lines_on_page_ = 0;
    const std::string number = PageNumber(page_);
    if (line_.size() + number.size() < size_.line_cells) {
      line_.append(size_.line_cells - number.size() - line_.size(), ' ');
    }
    line_.append(number);
  }
  out_->append(line_).append("\r\n");
  ++lines_on_page_;
  line_.clear();
  spaces_ = 0;
  if (game_.open && game_.moves_begun) game_.complete = true;
}

void BrfLayout::StartGame() {
  if (size_.page_lines != 0) {
    game_.open = true;
    game_.text.assign(1, brf_marks::kGameStart);
    game_.page = page_;
    game_.began_page = LineBeginsPage();
    out_ = &game_.lines;
  }
  // The empty line between two games; at the top of a page it is dropped.
  if (has_games_ && !LineBeginsPage()) EndLine();
  has_games_ = true;
}

void BrfLayout::SettleGame() {
  GameStart game = std::move(game_);
  game_ = GameStart{};
  out_ = settled_;
  if (game.began_page || page_ == game.page) {
    out_->append(game.lines);
    return;
  }
  // The game goes to the next page, laid out there anew.
  page_ = game.page;
  lines_on_page_ = size_.page_lines;
  line_.clear();
  word_.clear();
  spaces_ = 0;
  Feed(game.text);
}

}  // namespace pgn2dots::writer
