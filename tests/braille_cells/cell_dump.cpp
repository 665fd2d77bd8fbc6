// Prints the cell of every BMP character and of one beyond it ("cell XXXX CC", hex) and the BRF
// character of every cell ("brf CC XX", the character's code in hex), for
// check_against_liblouis.py.

#include <cstdio>

#include "writer/braille_cells.h"

int main() {
  using pgn2dots::writer::BrailleCell;
  using pgn2dots::writer::BrfChar;
  using pgn2dots::writer::CellOf;
  for (char32_t c = 0; c <= 0x10000; ++c) {
    std::printf("cell %04X %02X\n", static_cast<unsigned>(c), static_cast<unsigned>(CellOf(c)));
  }
  for (unsigned cell = 0; cell < 0x100; ++cell) {
    const auto brf = static_cast<unsigned char>(BrfChar(static_cast<BrailleCell>(cell)));
    std::printf("brf %02X %02X\n", cell, static_cast<unsigned>(brf));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
