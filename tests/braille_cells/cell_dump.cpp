// Prints the cell of every BMP character and of one beyond it ("cell XXXX CC", hex), the BRF
// character of every cell ("brf CC XX", the character's code in hex) and the BRF cells of every
// BMP character ("paper XXXX CC CC ...", none for a character without cells), for
// check_against_liblouis.py.
//
// With --header: reads header texts from standard input, one a line as the hex code points of
// its characters, and prints each as BRF in German Basisschrift (AppendBasisschrift).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "writer/basisschrift.h"
#include "writer/braille_cells.h"

namespace {

int PrintHeaderTexts() {
  using pgn2dots::writer::BrailleCell;
  char line[1 << 16];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::u32string text;
    for (char* at = line; *at != '\0' && *at != '\n';) {
      char* end = nullptr;
      text.push_back(static_cast<char32_t>(std::strtoul(at, &end, 16)));
      if (end == at) return 1;
      at = end;
      while (*at == ' ') ++at;
    }
    std::vector<BrailleCell> cells;
    pgn2dots::writer::AppendBasisschrift(text, cells);
    for (const BrailleCell cell : cells) {
      std::putchar(cell == pgn2dots::writer::kBreakingBlank ? ' '
                                                            : pgn2dots::writer::BrfChar(cell));
    }
    std::putchar('\n');
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--header") == 0) return PrintHeaderTexts();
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
