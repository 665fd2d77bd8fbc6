#pragma once

#include <cstdint>
#include <span>

namespace pgn2dots::writer {

/// The dots of a Braille cell: bit 0 is dot 1, ..., bit 7 is dot 8.
using BrailleCell = std::uint8_t;

/// The cell that a character of the output stands for: its cell in the German Eurobraille 6-dot
/// table, else its cell in the German 8-dot computer Braille table, else the cell of "?". A
/// character outside the BMP is unknown.
BrailleCell CellOf(char32_t c);

/// The 6-dot cells of a character in BRF, which is read on paper: its cell in the German
/// Eurobraille 6-dot table, else the cells of German Basisschrift for it (Ö as ö, the accent sign
/// before an accented letter, three cells for "…"; none for a zero-width space), else the cell of
/// "?". A character outside the BMP is unknown.
std::span<const BrailleCell> BrfCellsOf(char32_t c);

/// The North American ASCII Braille (BRF) character of a cell; dots 7 and 8 are dropped.
char BrfChar(BrailleCell cell);

}  // namespace pgn2dots::writer
