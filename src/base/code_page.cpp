/*
 * Converts between UTF-16 text and bytes, Windows-1252 and UTF-8 both ways. The decode table is
 * fixed at compile time, while the 64K-entry encode table is built from it and the best fits on
 * first use, then shared. Each converter hands ASCII runs to the scans of unit_scan.h and treats
 * only the other units or bytes one at a time. DecodeUtf8 feeds bytes through Utf8Sequence and
 * turns each maximal invalid subsequence into U+FFFD or escaped units, as the caller asks.
 */
#include "base/code_page.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "base/unit_scan.h"

namespace pgn2dots::base {

namespace {

// The byte for any unit that neither the code page, a best fit nor the two ranges cover, lone
// surrogates included.
constexpr char kDefaultChar = '?';

// Bytes 0x80 to 0x9F; the five bytes the code page leaves undefined stand for the same code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte first decodes to the code point of its own value; only the 32 entries from 0x80 to
// 0x9F are then replaced.
constexpr std::array<char16_t, 256> BuildDecodeTable() {
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = static_cast<char16_t>(byte);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) table[0x80 + i] = kHighControls[i];
  return table;
}

// Built at compile time, so Windows1252Table needs no set-up on its first call.
constexpr std::array<char16_t, 256> kDecodeTable = BuildDecodeTable();

// One UTF-16 unit and the byte it is written as; the byte is unsigned so that values from 0x80 on
// fit.
struct BestFit {
  char16_t code;
  unsigned char byte;
};

// The best fit that Windows itself applies on code page 1252, so that both builds write the same
// bytes: letters lose their diacritics ("Ś" -> "S", "ł" -> "l", "ő" -> "o"), and a few look-alike
// signs stand in for others. The en quad to six-per-em spaces (U+2000..U+2006) and the full-width
// ASCII forms (U+FF01..U+FF5E) follow as ranges in BuildEncodeTable.
constexpr BestFit kBestFit[] = {
    {0x0100, 'A'},  {0x0101, 'a'},  {0x0102, 'A'},  {0x0103, 'a'},  {0x0104, 'A'},  {0x0105, 'a'},
    {0x0106, 'C'},  {0x0107, 'c'},  {0x0108, 'C'},  {0x0109, 'c'},  {0x010A, 'C'},  {0x010B, 'c'},
    {0x010C, 'C'},  {0x010D, 'c'},  {0x010E, 'D'},  {0x010F, 'd'},  {0x0110, 0xD0}, {0x0111, 'd'},
    {0x0112, 'E'},  {0x0113, 'e'},  {0x0114, 'E'},  {0x0115, 'e'},  {0x0116, 'E'},  {0x0117, 'e'},
    {0x0118, 'E'},  {0x0119, 'e'},  {0x011A, 'E'},  {0x011B, 'e'},  {0x011C, 'G'},  {0x011D, 'g'},
    {0x011E, 'G'},  {0x011F, 'g'},  {0x0120, 'G'},  {0x0121, 'g'},  {0x0122, 'G'},  {0x0123, 'g'},
    {0x0124, 'H'},  {0x0125, 'h'},  {0x0126, 'H'},  {0x0127, 'h'},  {0x0128, 'I'},  {0x0129, 'i'},
    {0x012A, 'I'},  {0x012B, 'i'},  {0x012C, 'I'},  {0x012D, 'i'},  {0x012E, 'I'},  {0x012F, 'i'},
    {0x0130, 'I'},  {0x0131, 'i'},  {0x0134, 'J'},  {0x0135, 'j'},  {0x0136, 'K'},  {0x0137, 'k'},
    {0x0139, 'L'},  {0x013A, 'l'},  {0x013B, 'L'},  {0x013C, 'l'},  {0x013D, 'L'},  {0x013E, 'l'},
    {0x0141, 'L'},  {0x0142, 'l'},  {0x0143, 'N'},  {0x0144, 'n'},  {0x0145, 'N'},  {0x0146, 'n'},
    {0x0147, 'N'},  {0x0148, 'n'},  {0x014C, 'O'},  {0x014D, 'o'},  {0x014E, 'O'},  {0x014F, 'o'},
    {0x0150, 'O'},  {0x0151, 'o'},  {0x0154, 'R'},  {0x0155, 'r'},  {0x0156, 'R'},  {0x0157, 'r'},
    {0x0158, 'R'},  {0x0159, 'r'},  {0x015A, 'S'},  {0x015B, 's'},  {0x015C, 'S'},  {0x015D, 's'},
    {0x015E, 'S'},  {0x015F, 's'},  {0x0162, 'T'},  {0x0163, 't'},  {0x0164, 'T'},  {0x0165, 't'},
    {0x0166, 'T'},  {0x0167, 't'},  {0x0168, 'U'},  {0x0169, 'u'},  {0x016A, 'U'},  {0x016B, 'u'},
    {0x016C, 'U'},  {0x016D, 'u'},  {0x016E, 'U'},  {0x016F, 'u'},  {0x0170, 'U'},  {0x0171, 'u'},
    {0x0172, 'U'},  {0x0173, 'u'},  {0x0174, 'W'},  {0x0175, 'w'},  {0x0176, 'Y'},  {0x0177, 'y'},
    {0x0179, 'Z'},  {0x017A, 'z'},  {0x017B, 'Z'},  {0x017C, 'z'},  {0x0180, 'b'},  {0x0189, 0xD0},
    {0x0191, 0x83}, {0x0197, 'I'},  {0x019A, 'l'},  {0x019F, 'O'},  {0x01A0, 'O'},  {0x01A1, 'o'},
    {0x01AB, 't'},  {0x01AE, 'T'},  {0x01AF, 'U'},  {0x01B0, 'u'},  {0x01B6, 'z'},  {0x01C0, '|'},
    {0x01C3, '!'},  {0x01CD, 'A'},  {0x01CE, 'a'},  {0x01CF, 'I'},  {0x01D0, 'i'},  {0x01D1, 'O'},
    {0x01D2, 'o'},  {0x01D3, 'U'},  {0x01D4, 'u'},  {0x01D5, 'U'},  {0x01D6, 'u'},  {0x01D7, 'U'},
    {0x01D8, 'u'},  {0x01D9, 'U'},  {0x01DA, 'u'},  {0x01DB, 'U'},  {0x01DC, 'u'},  {0x01DE, 'A'},
    {0x01DF, 'a'},  {0x01E4, 'G'},  {0x01E5, 'g'},  {0x01E6, 'G'},  {0x01E7, 'g'},  {0x01E8, 'K'},
    {0x01E9, 'k'},  {0x01EA, 'O'},  {0x01EB, 'o'},  {0x01EC, 'O'},  {0x01ED, 'o'},  {0x01F0, 'j'},
    {0x0261, 'g'},  {0x02B9, 0x27}, {0x02BA, '"'},  {0x02BC, 0x27}, {0x02C4, '^'},  {0x02C8, 0x27},
    {0x02C9, 0xAF}, {0x02CA, 0xB4}, {0x02CB, '`'},  {0x02CD, '_'},  {0x02DA, 0xB0}, {0x0300, '`'},
    {0x0301, 0xB4}, {0x0302, '^'},  {0x0303, '~'},  {0x0304, 0xAF}, {0x0305, 0xAF}, {0x0308, 0xA8},
    {0x030A, 0xB0}, {0x030E, '"'},  {0x0327, 0xB8}, {0x0331, '_'},  {0x0332, '_'},  {0x037E, ';'},
    {0x0393, 'G'},  {0x0398, 'T'},  {0x03A3, 'S'},  {0x03A6, 'F'},  {0x03A9, 'O'},  {0x03B1, 'a'},
    {0x03B2, 0xDF}, {0x03B4, 'd'},  {0x03B5, 'e'},  {0x03BC, 0xB5}, {0x03C0, 'p'},  {0x03C3, 's'},
    {0x03C4, 't'},  {0x03C6, 'f'},  {0x04BB, 'h'},  {0x0589, ':'},  {0x066A, '%'},  {0x2010, '-'},
    {0x2011, '-'},  {0x2017, '='},  {0x2024, 0xB7}, {0x2032, 0x27}, {0x2035, '`'},  {0x2044, '/'},
    {0x2070, 0xB0}, {0x2074, '4'},  {0x2075, '5'},  {0x2076, '6'},  {0x2077, '7'},  {0x2078, '8'},
    {0x207F, 'n'},  {0x2080, '0'},  {0x2081, '1'},  {0x2082, '2'},  {0x2083, '3'},  {0x2084, '4'},
    {0x2085, '5'},  {0x2086, '6'},  {0x2087, '7'},  {0x2088, '8'},  {0x2089, '9'},  {0x20A1, 0xA2},
    {0x20A4, 0xA3}, {0x20A7, 'P'},  {0x2102, 'C'},  {0x2107, 'E'},  {0x210A, 'g'},  {0x210B, 'H'},
    {0x210C, 'H'},  {0x210D, 'H'},  {0x210E, 'h'},  {0x2110, 'I'},  {0x2111, 'I'},  {0x2112, 'L'},
    {0x2113, 'l'},  {0x2115, 'N'},  {0x2118, 'P'},  {0x2119, 'P'},  {0x211A, 'Q'},  {0x211B, 'R'},
    {0x211C, 'R'},  {0x211D, 'R'},  {0x2124, 'Z'},  {0x2128, 'Z'},  {0x212A, 'K'},  {0x212B, 0xC5},
    {0x212C, 'B'},  {0x212D, 'C'},  {0x212E, 'e'},  {0x212F, 'e'},  {0x2130, 'E'},  {0x2131, 'F'},
    {0x2133, 'M'},  {0x2134, 'o'},  {0x2205, 0xD8}, {0x2212, '-'},  {0x2213, 0xB1}, {0x2215, '/'},
    {0x2216, 0x5C}, {0x2217, '*'},  {0x2218, 0xB0}, {0x2219, 0xB7}, {0x221A, 'v'},  {0x221E, '8'},
    {0x2223, '|'},  {0x2229, 'n'},  {0x2236, ':'},  {0x223C, '~'},  {0x2248, 0x98}, {0x2261, '='},
    {0x2264, '='},  {0x2265, '='},  {0x226A, 0xAB}, {0x226B, 0xBB}, {0x22C5, 0xB7}, {0x2302, 0xA6},
    {0x2303, '^'},  {0x2310, 0xAC}, {0x2320, '('},  {0x2321, ')'},  {0x2329, '<'},  {0x232A, '>'},
    {0x2500, '-'},  {0x2502, 0xA6}, {0x250C, '+'},  {0x2510, '+'},  {0x2514, '+'},  {0x2518, '+'},
    {0x251C, '+'},  {0x2524, 0xA6}, {0x252C, '-'},  {0x2534, '-'},  {0x253C, '+'},  {0x2550, '-'},
    {0x2551, 0xA6}, {0x2552, '+'},  {0x2553, '+'},  {0x2554, '+'},  {0x2555, '+'},  {0x2556, '+'},
    {0x2557, '+'},  {0x2558, '+'},  {0x2559, '+'},  {0x255A, '+'},  {0x255B, '+'},  {0x255C, '+'},
    {0x255D, '+'},  {0x255E, 0xA6}, {0x255F, 0xA6}, {0x2560, 0xA6}, {0x2561, 0xA6}, {0x2562, 0xA6},
    {0x2563, 0xA6}, {0x2564, '-'},  {0x2565, '-'},  {0x2566, '-'},  {0x2567, '-'},  {0x2568, '-'},
    {0x2569, '-'},  {0x256A, '+'},  {0x256B, '+'},  {0x256C, '+'},  {0x2580, 0xAF}, {0x2584, '_'},
    {0x2588, 0xA6}, {0x258C, 0xA6}, {0x2590, 0xA6}, {0x2591, 0xA6}, {0x2592, 0xA6}, {0x2593, 0xA6},
    {0x25A0, 0xA6}, {0x263C, 0xA4}, {0x2758, '|'},  {0x3000, 0x20}, {0x3008, '<'},  {0x3009, '>'},
    {0x300A, 0xAB}, {0x300B, 0xBB}, {0x301A, '['},  {0x301B, ']'},  {0x30FB, 0xB7}};

using EncodeTable = std::array<unsigned char, 0x10000>;

// One byte for each of the 65536 unit values, 64 KiB, so it lives on the heap. Later passes
// overwrite earlier ones: the default, the best fits, the two ranges, and the exact code page
// mapping last, so a unit the code page has gets its own byte rather than a best fit.
std::unique_ptr<EncodeTable> BuildEncodeTable() {
  auto table = std::make_unique<EncodeTable>();
  table->fill(static_cast<unsigned char>(kDefaultChar));
  for (const BestFit& fit : kBestFit) (*table)[fit.code] = fit.byte;
  // The spaces U+2000 to U+2006 all become a plain space.
  for (char16_t c = 0x2000; c <= 0x2006; ++c) (*table)[c] = ' ';
  // Full-width forms sit 0xFEE0 above their ASCII: U+FF01 - 0xFEE0 = 0x21 "!", and U+FF5E gives
  // 0x7E "~".
  for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) (*table)[c] = static_cast<unsigned char>(c - 0xFEE0);
  // Inverse of the decode table; a byte the code page leaves undefined decodes to its own value
  // and so encodes back to itself.
  for (std::size_t byte = 0; byte < kDecodeTable.size(); ++byte) {
    (*table)[kDecodeTable[byte]] = static_cast<unsigned char>(byte);
  }
  return table;
}

// A function-local static is built on the first call, once even with several threads, and kept
// until the program ends.
const EncodeTable& Windows1252EncodeTable() {
  static const std::unique_ptr<EncodeTable> table = BuildEncodeTable();
  return *table;
}

// Units D800..DBFF open a surrogate pair and DC00..DFFF close one; valid text has them only in
// that order.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a code point of at most U+10FFFF, as Utf8Sequence yields. Example: U+1F600 less 0x10000
// is 0xF600; its top ten bits 0x3D give 0xD83D, its low ten bits 0x200 give 0xDE00.
void AppendCodePoint(char32_t code, std::u16string& out) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

}  // namespace

const std::array<char16_t, 256>& Windows1252Table() { return kDecodeTable; }

void AppendWindows1252(std::u16string_view text, std::string& out) {
  const EncodeTable& table = Windows1252EncodeTable();
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const bytes = out.data() + start;
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII, the bulk of any output, eight characters at a time.
    i += NarrowAsciiUnits(text.data() + i, text.size() - i, bytes + i);
    // Non-ASCII units one at a time until the next ASCII unit hands the run back to the fast scan;
    // the table has an entry for every unit value, so no bounds check is needed.
    for (; i < text.size() && text[i] >= 0x80; ++i) bytes[i] = static_cast<char>(table[text[i]]);
  }
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  // ASCII, the bulk of any output, gives a byte a unit: room for that first, and for the most
  // the rest can take (three bytes a unit, a surrogate pair four for its two) only when a unit
  // beyond ASCII comes.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  std::size_t i = NarrowAsciiUnits(text.data(), text.size(), out.data() + start);
  if (i == text.size()) return;
  // Three bytes a unit always suffice: up to U+FFFF takes at most three, a lone surrogate three as
  // U+FFFD, a pair four for its two units. The surplus is cut at the end, and bytes is taken only
  // after this resize because the data may move.
  out.resize(start + i + 3 * (text.size() - i));
  char* bytes = out.data() + start + i;
  const auto put = [&bytes](std::uint32_t byte) { *bytes++ = static_cast<char>(byte); };
  while (i < text.size()) {
    const std::size_t ascii = NarrowAsciiUnits(text.data() + i, text.size() - i, bytes);
    bytes += ascii;
    i += ascii;
    if (i == text.size()) break;
    char32_t code = text[i];
    // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600, and both units are taken.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      code = 0xFFFD;
    }
    ++i;
    // The code point is at least 0x80 here, ASCII having gone above. U+00E9 gives 0xC0 | 3 = C3
    // here and 0x80 | 0x29 = A9 below.
    if (code < 0x800) {
      put(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
    }
    // The last byte, common to every length, carries the low six bits.
    put(0x80 | (code & 0x3F));
  }
  out.resize(static_cast<std::size_t>(bytes - out.data()));
}

// A byte never gives more than one unit (a four-byte sequence gives two, an escaped byte one), so
// reserving bytes.size() units is enough.
std::u16string DecodeUtf8(std::string_view bytes, InvalidUtf8 invalid) {
  std::u16string text;
  text.reserve(bytes.size());
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  Utf8Sequence sequence;
  std::size_t start = 0;  // where the current sequence began
  // The bytes from `start` up to `end` are one maximal invalid subsequence.
  const auto put_invalid = [&](std::size_t end) {
    // One U+FFFD for the whole subsequence, however many bytes it has.
    if (invalid == InvalidUtf8::kReplace) {
      text.push_back(u'\uFFFD');
      return;
    }
    // Every byte here is from 0x80 on (a lone invalid byte, or a lead and its continuations), so
    // each lands in U+DC80..U+DCFF: 0xE2 gives U+DCE2.
    for (std::size_t k = start; k < end; ++k) {
      text.push_back(static_cast<char16_t>(kEscapedByteBase + data[k]));
    }
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII runs are copied in bulk only between sequences; inside one, every byte must go through
    // Add, since an ASCII byte there cuts the sequence short.
    if (!sequence.Pending()) {
      // ASCII, the bulk of names and messages, in one step.
      const std::size_t ascii = CountAsciiBytes(data + i, bytes.size() - i);
      text.append(data + i, data + i + ascii);
      i += ascii;
      if (i == bytes.size()) break;
      // The byte at i begins the next sequence, valid or not, so put_invalid knows where its bytes
      // start.
      start = i;
    }
    switch (sequence.Add(data[i])) {
      case Utf8Sequence::Step::kMore:
        break;
      case Utf8Sequence::Step::kCodePoint:
        AppendCodePoint(sequence.CodePoint(), text);
        break;
      case Utf8Sequence::Step::kInvalid:
        // A byte that begins no sequence is invalid alone: start equals i, so the subsequence is
        // that single byte.
        put_invalid(i + 1);
        break;
      case Utf8Sequence::Step::kCutShort:
        // Example: for "\xE2\x41", E2 asks for more and 41 cannot continue it, so E2 alone becomes
        // one U+FFFD (or U+DCE2) and 41 is then read again as ASCII.
        put_invalid(i);
        continue;  // the byte begins the next sequence
    }
    ++i;
  }
  if (sequence.Pending()) put_invalid(bytes.size());  // "\xE2\x82" at the end
  return text;
}

}  // namespace pgn2dots::base
