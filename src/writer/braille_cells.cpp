#include "writer/braille_cells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pgn2dots::writer {

// The tables, generated from liblouis by tools/braille_tables/generate.py into
// braille_tables.cpp.
namespace braille_tables {
/// The cells of U+0000..U+00FF, every rule applied.
extern const BrailleCell kLatin1Cells[256];
/// The code points above U+00FF that a table knows, with their cells: code point << 8 | cell,
/// ascending.
extern const std::uint32_t kOtherCells[];
extern const std::size_t kOtherCellCount;
/// The BRF character of each 6-dot cell.
extern const char kBrfChars[];
/// The BRF cells of U+0000..U+00FF, every rule applied: offset << 4 | count in kBrfCellPool.
extern const std::uint16_t kBrfLatin1Runs[256];
/// The code points above U+00FF with BRF cells of their own: code point << 16 | run, ascending.
extern const std::uint32_t kBrfOtherRuns[];
extern const std::size_t kBrfOtherRunCount;
extern const BrailleCell kBrfCellPool[];
}  // namespace braille_tables

BrailleCell CellOf(char32_t c) {
  using braille_tables::kLatin1Cells;
  if (c < 0x100) return kLatin1Cells[c];
  const BrailleCell unknown = kLatin1Cells[u'?'];
  if (c > 0xFFFF) return unknown;
  const std::uint32_t* const begin = braille_tables::kOtherCells;
  const std::uint32_t* const end = begin + braille_tables::kOtherCellCount;
  const std::uint32_t key = static_cast<std::uint32_t>(c) << 8;
  const std::uint32_t* const found = std::lower_bound(begin, end, key);
  if (found == end || (*found >> 8) != c) return unknown;
  return static_cast<BrailleCell>(*found & 0xFF);
}

std::span<const BrailleCell> BrfCellsOf(char32_t c) {
  using braille_tables::kBrfLatin1Runs;
  std::uint32_t run = kBrfLatin1Runs[u'?'];
  if (c < 0x100) {
    run = kBrfLatin1Runs[c];
  } else if (c <= 0xFFFF) {
    const std::uint32_t* const begin = braille_tables::kBrfOtherRuns;
    const std::uint32_t* const end = begin + braille_tables::kBrfOtherRunCount;
    const std::uint32_t key = static_cast<std::uint32_t>(c) << 16;
    const std::uint32_t* const found = std::lower_bound(begin, end, key);
    if (found != end && (*found >> 16) == c) run = *found & 0xFFFF;
  }
  return {braille_tables::kBrfCellPool + (run >> 4), run & 0xF};
}

char BrfChar(BrailleCell cell) { return braille_tables::kBrfChars[cell & 0x3F]; }

}  // namespace pgn2dots::writer
