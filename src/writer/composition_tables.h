#pragma once

#include <cstddef>
#include <cstdint>

// The composition tables, generated from the Unicode data by tools/braille_tables/generate.py into
// composition_tables.cpp.
namespace pgn2dots::writer::composition_tables {

/// first << 32 | second << 16 | composite, ascending.
extern const std::uint64_t kCompositions[];
extern const std::size_t kCompositionCount;
/// code point << 8 | class, for the characters whose class is not 0, ascending.
extern const std::uint32_t kCombiningClasses[];
extern const std::size_t kCombiningClassCount;

}  // namespace pgn2dots::writer::composition_tables
