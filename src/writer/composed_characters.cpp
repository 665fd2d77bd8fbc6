/*
 * Looks up combining classes and composition pairs in sorted packed tables and, in Take, composes
 * each incoming character into the held starter or holds it as a mark.
 */
#include "writer/composed_characters.h"

#include <algorithm>

#include "writer/composition_tables.h"

namespace pgn2dots::writer {

namespace {

constexpr char32_t kFirstMark = ComposedCharacters::kFirstMark;

}  // namespace

std::uint8_t CombiningClassOf(char32_t c) {
  // Below kFirstMark every character counts as a starter, so the table is not searched.
  if (c < kFirstMark || c > 0xFFFF) return 0;
  const std::uint32_t* const begin = composition_tables::kCombiningClasses;
  const std::uint32_t* const end = begin + composition_tables::kCombiningClassCount;
  const std::uint32_t key = static_cast<std::uint32_t>(c) << 8;
  const std::uint32_t* const found = std::lower_bound(begin, end, key);
  if (found == end || (*found >> 8) != c) return 0;
  return static_cast<std::uint8_t>(*found & 0xFF);
}

char32_t ComposedOf(char32_t first, char32_t second) {
  if (second < kFirstMark || first > 0xFFFF || second > 0xFFFF) return 0;
  const std::uint64_t* const begin = composition_tables::kCompositions;
  const std::uint64_t* const end = begin + composition_tables::kCompositionCount;
  // The composite's bits are zero, so lower_bound finds the pair's entry; the check compares only
  // the pair bits.
  const std::uint64_t key = std::uint64_t{first} << 32 | std::uint64_t{second} << 16;
  const std::uint64_t* const found = std::lower_bound(begin, end, key);
  if (found == end || (*found >> 16) != (key >> 16)) return 0;
  return static_cast<char32_t>(*found & 0xFFFF);
}

bool ComposedCharacters::Take(char32_t c) {
  if (!has_starter_) return false;
  const std::uint8_t mark_class = CombiningClassOf(c);
  // A mark composes with the starter unless a mark between them that stays has a class of its
  // own at least as high (is "blocking"); a starter only right behind it.
  const bool blocked = !marks_.empty() && (mark_class == 0 || last_mark_class_ >= mark_class);
  if (!blocked) {
    if (const char32_t composed = ComposedOf(starter_, c)) {
      starter_ = composed;
      return true;
    }
  }
  // A starter that did not compose, or a mark behind a full list, returns false, so the caller
  // releases what is held.
  if (mark_class == 0 || marks_.size() == kMaxHeldMarks) return false;
  marks_.push_back(c);
  last_mark_class_ = mark_class;
  return true;
}

}  // namespace pgn2dots::writer
