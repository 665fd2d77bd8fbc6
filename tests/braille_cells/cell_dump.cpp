// Prints the cell of every BMP character and of one beyond it ("cell XXXX CC", hex), the BRF
// character of every cell ("brf CC XX", the character's code in hex) and the BRF cells of every
// BMP character ("paper XXXX CC CC ...", none for a character without cells), for
// check_against_liblouis.py.

#include <cstdio>

#include "writer/braille_cells.h"

int main() {
  using pgn2dots::writer::BrailleCell;
  using pgn2dots::writer::BrfCellsOf;
  using pgn2dots::writer::BrfChar;
  using pgn2dots::writer::CellOf;
  for (char32_t c = 0; c <= 0x10000; ++c) {
    std::printf("cell %04X %02X\n", static_cast<unsigned>(c), static_cast<unsigned>(CellOf(c)));
  }
  for (unsigned cell = 0; cell < 0x100; ++cell) {
    const auto brf = static_cast<unsigned char>(BrfChar(static_cast<BrailleCell>(cell)));
    std::printf("brf %02X %02X\n", cell, static_cast<unsigned>(brf));
  }
  for (char32_t c = 0; c < 0x10000; ++c) {
    std::printf("paper %04X", static_cast<unsigned>(c));
    for (const BrailleCell cell : BrfCellsOf(c)) std::printf(" %02X", static_cast<unsigned>(cell));
    std::printf("\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
