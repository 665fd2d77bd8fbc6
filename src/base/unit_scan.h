#pragma once

// Scans over text and bytes, eight or sixteen at a time where the processor allows (SSE2, which
// every x86-64 processor has), one at a time elsewhere. The results are the same either way.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pgn2dots::base {

/// The first unit in [p, end) that is one of `kStops`, or, with `kControls`, below U+0020, or,
/// with `kNonAscii`, from U+0080 on; `end` when there is none.
template <bool kControls, bool kNonAscii, char16_t... kStops>
inline const char16_t* FindStop(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  // Units compare as signed 16-bit numbers; flipping the top bit makes the order unsigned.
  const __m128i top_bit = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i first_plain = _mm_set1_epi16(static_cast<short>(0x8000 + 0x20));
  for (; end - p >= 8; p += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_setzero_si128();
    if constexpr (kControls) {
      hits = _mm_cmplt_epi16(_mm_xor_si128(units, top_bit), first_plain);
    }
    if constexpr (kNonAscii) {
      const __m128i last_ascii = _mm_set1_epi16(static_cast<short>(0x8000 + 0x7F));
      hits = _mm_or_si128(hits, _mm_cmpgt_epi16(_mm_xor_si128(units, top_bit), last_ascii));
    }
    ((hits =
          _mm_or_si128(hits, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(kStops))))),
     ...);
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask)) / 2;
  }
#endif
  for (; p < end; ++p) {
    const char16_t c = *p;
    if ((kControls && c < u' ') || (kNonAscii && c >= 0x80) || ((c == kStops) || ...)) return p;
  }
  return end;
}

/// The first unit in [p, end) from `kFirst` on (`kFirst` at most U+8000); `end` when there is
/// none.
template <char16_t kFirst>
inline const char16_t* FindUnitFrom(const char16_t* p, const char16_t* end) {
  static_assert(kFirst >= 1 && kFirst <= 0x8000);
#if defined(__SSE2__)
  // Units compare as signed 16-bit numbers; flipping the top bit makes the order unsigned.
  const __m128i top_bit = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i last_below = _mm_set1_epi16(static_cast<short>(0x8000 + kFirst - 1));
  for (; end - p >= 8; p += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(units, top_bit), last_below));
    if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask)) / 2;
  }
#endif
  while (p < end && *p < kFirst) ++p;
  return p;
}

/// Copies bytes from U+000E to U+007F as units, and line feeds as well unless
/// `line_feed_first_stops` and the first byte is one; stops at any other byte. Returns how many
/// bytes were copied to `out`, which has room for `size` units; it may be written behind them.
inline std::size_t WidenPlainBytes(const unsigned char* bytes, std::size_t size, char16_t* out,
                                   bool line_feed_first_stops) {
  std::size_t i = 0;
  if (line_feed_first_stops && size > 0 && bytes[0] == '\n') return 0;
#if defined(__SSE2__)
  const __m128i first_plain = _mm_set1_epi8(0x0E);
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Bytes from 0x80 on are negative here, so they count as below U+000E too.
    const __m128i stops =
        _mm_andnot_si128(_mm_cmpeq_epi8(chunk, line_feed), _mm_cmplt_epi8(chunk, first_plain));
    // All sixteen are written; those from the first stop on are written over later.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    const int mask = _mm_movemask_epi8(stops);
    if (mask != 0)
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < size; ++i) {
    const unsigned char b = bytes[i];
    if ((b < 0x0E && b != '\n') || b >= 0x80) break;
    out[i] = b;
  }
  return i;
}

/// How many bytes at the start are below 0x80 (ASCII, U+0000 included).
inline std::size_t CountAsciiBytes(const unsigned char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    // The top bit of each byte, which only a byte from 0x80 on has.
    const int mask =
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    if (mask != 0)
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  while (i < size && bytes[i] < 0x80) ++i;
  return i;
}

/// Copies units below U+0080 as bytes; stops at any other. Returns how many were copied to
/// `out`, which has room for `size` bytes.
inline std::size_t NarrowAsciiUnits(const char16_t* units, std::size_t size, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i ascii_max = _mm_set1_epi16(0x7F);
  for (; i + 8 <= size; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    // A unit from U+8000 on is negative, so test the top nine bits directly.
    const __m128i high = _mm_andnot_si128(ascii_max, chunk);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(chunk, chunk));
  }
#endif
  for (; i < size && units[i] < 0x80; ++i) out[i] = static_cast<char>(units[i]);
  return i;
}

}  // namespace pgn2dots::base
