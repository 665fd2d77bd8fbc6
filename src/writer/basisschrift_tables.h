#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "writer/braille_cells.h"

// German Basisschrift for the header lines of BRF, generated from liblouis by
// tools/braille_tables/generate.py (basisschrift.py) into basisschrift_tables.cpp. A run is
// offset << 4 | count in kCellPool.
namespace pgn2dots::writer::basisschrift_tables {

/// The number sign, and the cell of each digit behind it ("0" to "9").
extern const BrailleCell kNumberSign;
extern const BrailleCell kDigits[10];
/// The sign that begins a word in computer Braille.
extern const BrailleCell kComputerSign[];
extern const std::size_t kComputerSignCount;
/// The run of each character translated on its own (the cell of "?" where liblouis knows it not).
extern const std::uint16_t kLatin1Runs[256];
/// code point << 32 | run, ascending, for the characters above U+00FF that liblouis knows.
extern const std::uint64_t kOtherRuns[];
extern const std::size_t kOtherRunsCount;
/// The runs of the characters in computer Braille, the same way.
extern const std::uint16_t kComputerLatin1Runs[256];
extern const std::uint64_t kComputerOtherRuns[];
extern const std::size_t kComputerOtherRunsCount;
/// code point << 32 | run of the letters written otherwise right behind a digit (a to j).
extern const std::uint64_t kAfterDigitRuns[];
extern const std::size_t kAfterDigitRunsCount;
/// The same in computer Braille.
extern const std::uint64_t kComputerAfterDigitRuns[];
extern const std::size_t kComputerAfterDigitRunsCount;
/// (first << 16 | second) << 32 | run of two marks that liblouis translates together otherwise
/// than one after the other ("(?"), ascending.
extern const std::uint64_t kJoinedMarkRuns[];
extern const std::size_t kJoinedMarkRunsCount;
/// The letters of the table, ascending.
extern const char16_t kLetters[];
extern const std::size_t kLettersCount;
/// The punctuation marks and symbols whose cells depend on their neighbours, ascending, and for
/// each its sixteen forms: before it a blank, a letter, a digit or none of these, times the same
/// behind it. A form is run | keeps the blank before it << 16 | keeps the blank behind it << 17 |
/// a digit behind it goes on the number << 18.
extern const char16_t kMarks[];
extern const std::size_t kMarksCount;
extern const std::uint32_t kMarkForms[][16];
/// The patterns that make a word computer Braille (in lower case), ascending.
extern const std::u16string_view kComputerPatterns[];
extern const std::size_t kComputerPatternsCount;
extern const BrailleCell kCellPool[];

}  // namespace pgn2dots::writer::basisschrift_tables
