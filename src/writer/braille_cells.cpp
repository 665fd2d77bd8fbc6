/*
 * Finds the cells of a character in generated tables: a direct index below U+0100, above it a
 * binary search over sorted packed entries, falling back to the cell or run of "?" when the
 * character is missing or lies outside the BMP. BRF runs are offset << 4 | count into the cell
 * pool.
 */
#include "writer/braille_cells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "writer/braille_tables.h"

namespace pgn2dots::writer {

BrailleCell CellOf(char32_t c) {
  using braille_tables::kLatin1Cells;
  if (c < 0x100) return kLatin1Cells[c];
  const BrailleCell unknown = kLatin1Cells[u'?'];
  if (c > 0xFFFF) return unknown;
  const std::uint32_t* const begin = braille_tables::kOtherCells;
  const std::uint32_t* const end = begin + braille_tables::kOtherCellCount;
  // With the cell bits zero the key sorts before every entry for `c`, so lower_bound lands on
  // `c`'s entry when there is one.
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
  // A run of 0x23 gives three cells from pool index 2.
  return {braille_tables::kBrfCellPool + (run >> 4), run & 0xF};
}

// Masking to dots 1 to 6 keeps the index within the 64 entries for 6-dot cells.
char BrfChar(BrailleCell cell) { return braille_tables::kBrfChars[cell & 0x3F]; }

}  // namespace pgn2dots::writer
