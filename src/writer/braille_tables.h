#pragma once

#include <cstddef>
#include <cstdint>

#include "writer/braille_cells.h"

// The Braille tables, generated from liblouis by tools/braille_tables/generate.py into
// braille_tables.cpp.
namespace pgn2dots::writer::braille_tables {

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

}  // namespace pgn2dots::writer::braille_tables
