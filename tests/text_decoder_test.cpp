#include "reader/text_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "base/code_page.h"
#include "memory_streams.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/load_input.h"
#include "short_read_source.h"
#include "utf8_sequences.h"

namespace pgn2dots::reader {
namespace {

using fakes::CutSource;
using fakes::PieceSource;

/// Ways to read a source: whole blocks, a byte at a time, odd sizes.
const std::vector<std::size_t> kPieceSizes[] = {{1 << 20}, {1}, {2, 1, 5, 3}};

AnsiDecoding Ansi(bool utf8) {
  AnsiDecoding ansi;
  ansi.utf8 = utf8;
  ansi.table = base::Windows1252Table();
  return ansi;
}

/// The whole decoded text of a source, from the unit of index `from` on.
std::u16string DecodeSource(base::ByteSource& source, const AnsiDecoding& ansi,
                            std::uint64_t from = 0) {
  source.Rewind();
  TextDecoder decoder(source, ansi);
  if (from > 0) decoder.SeekUnit(from);
  std::u16string text;
  std::uint64_t first_index = 0;
  for (std::u16string_view units = decoder.Next(first_index); !units.empty();
       units = decoder.Next(first_index)) {
    EXPECT_EQ(first_index, from + text.size());
    text.append(units);
  }
  return text;
}

/// The whole decoded text of some bytes, with the ANSI decoding as given.
std::u16string Decode(std::string_view bytes, bool ansi_utf8 = false) {
  fakes::MemorySource source(bytes);
  return DecodeSource(source, Ansi(ansi_utf8));
}

/// The text of a file as the loader settles its decoding, with Windows-1252 as the code page for
/// input that is not UTF-8. The same whatever the size of the pieces it is read in, and from any
/// index on the same as the rest of the whole text.
std::u16string Load(std::string_view bytes) {
  std::u16string whole;
  for (const std::vector<std::size_t>& pieces : kPieceSizes) {
    PieceSource source(bytes, pieces);
    AnsiDecoding ansi = Ansi(false);
    EXPECT_TRUE(SettleDecoding(source, ansi).loaded);
    const std::u16string text = DecodeSource(source, ansi);
    if (pieces == kPieceSizes[0]) {
      whole = text;
      for (std::uint64_t from = 1; from <= text.size(); ++from) {
        EXPECT_EQ(DecodeSource(source, ansi, from), text.substr(from)) << "from " << from;
      }
    } else {
      EXPECT_EQ(text, whole) << "in pieces of " << testing::PrintToString(pieces);
    }
  }
  return whole;
}

bool Decodable(std::string_view bytes) {
  fakes::MemorySource source(bytes);
  AnsiDecoding ansi = Ansi(false);
  return SettleDecoding(source, ansi).loaded;
}

TEST(TextDecoderTest, DecodesByTheByteOrderMarkOrElseTheAnsiCodePage) {
  const struct {
    std::string_view bytes;
    bool ansi_utf8;
    std::u16string_view text;
  } cases[] = {
      {"K\xE4se", false, u"K\u00E4se"},
      {"\x80\x81", false, u"\u20AC\u0081"},
      {"\xEF\xBB\xBFK\xC3\xA4se \xF0\x9F\x98\x80", false, u"K\u00E4se \U0001F600"},
      {std::string_view("\xFF\xFEK\0\xE4\0", 6), false, u"K\u00E4"},
      {std::string_view("\xFE\xFF\0K\0\xE4", 6), false, u"K\u00E4"},
      {std::string_view("\xFF\xFE\0\0x\0", 6), false, u""},  // FF FE 00 00 is UTF-16 LE
      {std::string_view("\xFF\xFEK\0x", 5), false, u"K"},    // an odd last byte is ignored
      {"K\xC3\xA4se", true, u"K\u00E4se"},
      // Invalid UTF-8 without a mark: one U+FFFD for each maximal invalid sequence.
      {"a\xC3(b\xE0\x80z\xF4\x90\xED\xA0\x80\xFF", true,
       u"a\uFFFD(b\uFFFD\uFFFDz\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a\xE2\x82", true, u"a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Decode(c.bytes, c.ansi_utf8), c.text);
  }
}

TEST(TextDecoderTest, EveryLineBreakBecomesOneNewlineAndNulEndsTheText) {
  EXPECT_EQ(Decode("a\r\nb\rc\nd\n\re\r"), u"a\nb\nc\nd\n\ne\n");
  EXPECT_EQ(Decode(std::string_view("ab\0cd", 5)), u"ab");
}

TEST(TextDecoderTest, SeekUnitStartsAgainAtAnyIndex) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += "ab\r\n";
  fakes::MemorySource source(bytes);
  const AnsiDecoding ansi = Ansi(false);
  TextDecoder decoder(source, ansi);
  std::uint64_t first_index = 0;
  while (!decoder.Next(first_index).empty()) {
  }
  decoder.SeekUnit(899997);
  std::u16string rest;
  for (std::u16string_view units = decoder.Next(first_index); !units.empty();
       units = decoder.Next(first_index)) {
    rest.append(units);
  }
  EXPECT_EQ(rest, u"ab\n");
}

TEST(TextDecoderTest, UnmarkedFilesReadEachUtf8SequenceAsUtf8AndEveryOtherByteInTheCodePage) {
  const struct {
    std::string_view bytes;
    std::u16string_view text;
  } cases[] = {
      // Valid UTF-8 throughout: read as UTF-8, U+0000 included (the text still ends there).
      {"K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x98\x80", u"K\u00E4se \u20AC \U0001F600"},
      {"\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xED\x9F\xBF", u"\uFFFD\U0010FFFF\uD7FF"},
      {std::string_view("\xC3\xA4\0\xC3\xA4", 5), u"\u00E4"},
      {"plain ASCII\r\n", u"plain ASCII\n"},
      // Windows-1252 throughout.
      {"K\xE4se\r\nM\xFCller", u"K\u00E4se\nM\u00FCller"},
      {"\x80\x81\x8D\x9F \xC4\xD6\xDC\xDF", u"\u20AC\u0081\u008D\u0178 \u00C4\u00D6\u00DC\u00DF"},
      // Both in one file: each byte that is no part of a valid sequence is read by the table, the
      // sequences around it stay UTF-8. Overlong forms, surrogates and code points above
      // U+10FFFF are no valid sequence: each of their bytes is one character of the code page.
      {"M\xC3\xBCller M\xFCller", u"M\u00FCller M\u00FCller"},
      {"\xC3\xA4 \xC0\x80", u"\u00E4 \u00C0\u20AC"},            // overlong
      {"\xC3\xA4 \xC1\xBF", u"\u00E4 \u00C1\u00BF"},            // overlong
      {"\xC3\xA4 \xE0\x80\xBF", u"\u00E4 \u00E0\u20AC\u00BF"},  // overlong
      {"\xC3\xA4 \xF0\x8F\xBF\xBF", u"\u00E4 \u00F0\u008F\u00BF\u00BF"},
      {"\xC3\xA4 \xED\xA0\x80", u"\u00E4 \u00ED\u00A0\u20AC"},  // surrogate
      {"\xC3\xA4 \xF4\x90\x80\x80", u"\u00E4 \u00F4\u0090\u20AC\u20AC"},
      {"\xC3\xA4 \xF5\x80\x80\x80", u"\u00E4 \u00F5\u20AC\u20AC\u20AC"},
      {"\xC3\xA4 \x80", u"\u00E4 \u20AC"},  // lone continuation
      // A sequence that breaks off: its bytes by the table, and the byte that broke it begins
      // the next sequence.
      {"\xC3\xA4 \xE2\x82x", u"\u00E4 \u00E2\u201Ax"},
      {"\xE4\xC3\xBC", u"\u00E4\u00FC"},
      {"\xF0\x9F\x98\xC3\xBC", u"\u00F0\u0178\u02DC\u00FC"},
      {"\xE2\x82\r\n\xC3\xA4", u"\u00E2\u201A\n\u00E4"},
      // A sequence cut off at the very end of a file that needed the table nowhere (a UTF-8
      // download that broke off) becomes one U+FFFD; behind a byte read by the table, its
      // bytes are read by the table too.
      {"\xC3\xA4 \xC3\xA4x\xC3", u"\u00E4 \u00E4x\uFFFD"},
      {"\xC3\xA4 \xE2\x82", u"\u00E4 \uFFFD"},
      {"M\xC3\xBCller \xF0\x9F\x98", u"M\u00FCller \uFFFD"},
      {"\xE2", u"\uFFFD"},
      {"\xC3\xA4 \xC3\xC3", u"\u00E4 \u00C3\u00C3"},
      {"\xC3\xA4 \xF0\x9F\x98\xC3", u"\u00E4 \u00F0\u0178\u02DC\u00C3"},
      {"\xFC \xE2\x82", u"\u00FC \u00E2\u201A"},
      // Behind a U+0000 nothing counts.
      {std::string_view("\xC3\xA4\0\xFF", 4), u"\u00E4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Load(c.bytes), c.text);
  }
}

TEST(TextDecoderTest, UnmarkedUtf16IsToldByItsZeroBytes) {
  const auto le = [](std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  };
  const auto be = [](std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
      bytes.push_back(static_cast<char>(c >> 8));
      bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
  };
  const std::u16string game =
      u"[Event \"K\u00F6nigsgambit\"]\r\n[White \"M\u00FCller\"]\r\n\r\n1. e4 e5 1-0\r\n";
  const std::u16string lines =
      u"[Event \"K\u00F6nigsgambit\"]\n[White \"M\u00FCller\"]\n\n1. e4 e5 1-0\n";
  // A first line of Cyrillic or CJK letters, where a few pairs have no zero byte or it stands in
  // the other half (U+4E00), still shows it.
  const std::u16string cyrillic =
      u"[Event \"\u0427\u0435\u043C\u043F\u0438\u043E\u043D\u0430\u0442\"]\n[Site "
      u"\"\u041C\u043E\u0441\u043A\u0432\u0430\"]\n";
  const std::u16string chinese =
      u"[Event \"\u4E00\u4E2A\u5F00\u5C40\"]\n[White \"\u4E01\u7ACB\u4EBA\"]\n";
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {le(game), lines},
      {be(game), lines},
      {le(cyrillic), cyrillic},
      {be(cyrillic), cyrillic},
      {le(chinese), chinese},
      {be(chinese), chinese},
      // Longer than the bytes looked at, with other letters behind them.
      {le(game + std::u16string(300, u'x') + u"\u0141\u4E00"),
       lines + std::u16string(300, u'x') + u"\u0141\u4E00"},
      {le(u"Ka"), u"Ka"},
      // A file of other bytes with a zero byte or two stays what it was: its text ends there.
      {std::string("ab\0cd", 5), u"ab"},
      {std::string("M\xFCller\0\0xyz", 11), u"M\u00FCller"},
      {std::string(1000, '\0'), u""},
      {std::string("[Event \"E\"]\r\n\0\0", 15) + std::string(300, 'y'), u"[Event \"E\"]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Load(c.bytes), c.text);
  }
}

TEST(TextDecoderTest, MarksOfFilesJoinedOnAreDropped) {
  const struct {
    std::string_view bytes;
    std::u16string_view text;
  } cases[] = {
      // U+FEFF in UTF-8, with a mark, without one, and between CR and LF.
      {"\xEF\xBB\xBF"
       "1-0\r\n\xEF\xBB\xBF[Event \xC3\xA4]",
       u"1-0\n[Event \u00E4]"},
      {"1-0\r\n\xEF\xBB\xBF\xEF\xBB\xBF[Event \xC3\xA4]", u"1-0\n[Event \u00E4]"},
      {"a\r\xEF\xBB\xBF\nb", u"a\nb"},
      // UTF-16, both byte orders.
      {std::string_view("\xFF\xFE\xE4\0\xFF\xFE[\0", 8), u"\u00E4["},
      {std::string_view("\xFE\xFF\0\xE4\xFE\xFF\0[", 8), u"\u00E4["},
      // A Windows-1252 file: the three bytes are dropped, anywhere.
      {"K\xE4se\r\n\xEF\xBB\xBF[Event]", u"K\u00E4se\n[Event]"},
      {"\xE4\xEF\xBB\xBF\xEF\xBB\xBF", u"\u00E4"},
      {"\xE4\xEF\xEF\xBB\xBFx", u"\u00E4\u00EFx"},
      {"\xE4\r\xEF\xBB\xBF\nx", u"\u00E4\nx"},
      // Only the start of a mark is text, also at the very end.
      {"\xE4\xEF\xBBx", u"\u00E4\u00EF\u00BBx"},
      {"\xE4\xEF\xBB\xEF\xBB\xBF", u"\u00E4\u00EF\u00BB"},
      {"\xE4\xEF\xBB", u"\u00E4\u00EF\u00BB"},
      {"\xE4\xEF", u"\u00E4\u00EF"},
      {"\xE4x\xBB\xBF", u"\u00E4x\u00BB\u00BF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Load(c.bytes), c.text);
  }
}

TEST(TextDecoderTest, AMarkAcrossTwoFullBlocksIsDroppedOrDecoded) {
  // Bytes of a mark at the end of one full block of the decoder (64 KiB) and the start of the
  // next; a whole block of text behind the held bytes fills the unit block to its last unit.
  const std::size_t block = 1 << 16;
  for (std::size_t held = 1; held <= 2; ++held) {
    for (const bool mark : {true, false}) {
      SCOPED_TRACE(testing::Message() << held << (mark ? " bytes of a mark" : " bytes, no mark"));
      std::string bytes(1, '\xE4');
      bytes.append(block - 1 - held, 'x');
      bytes.append("\xEF\xBB\xBF", mark ? 3 : held);
      const std::size_t tail = block - (mark ? 3 - held : 0);
      bytes.append(tail, 'y');
      fakes::MemorySource source(bytes);
      AnsiDecoding ansi = Ansi(false);
      ASSERT_TRUE(SettleDecoding(source, ansi).loaded);
      std::u16string expected(1, u'\u00E4');
      expected.append(block - 1 - held, u'x');
      if (!mark) expected.append(u"\u00EF\u00BB", held);
      expected.append(tail, u'y');
      EXPECT_EQ(DecodeSource(source, ansi), expected);
    }
  }
}

/// Whether the bytes are one UTF-8 sequence by the definition: the bits of the code point they
/// carry make a Unicode scalar value whose encoding is exactly these bytes.
bool IsOneSequence(std::string_view bytes) {
  const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::uint32_t code = bytes.size() == 1 ? byte(0) : byte(0) & (0xFFu >> (bytes.size() + 1));
  for (std::size_t i = 1; i < bytes.size(); ++i) code = (code << 6) | (byte(i) & 0x3Fu);
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  std::u16string text;
  if (code < 0x10000) {
    text.push_back(static_cast<char16_t>(code));
  } else {
    text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
  std::string encoded;
  base::AppendUtf8(text, encoded);
  return encoded == bytes;
}

/// Whether the bytes are a row of UTF-8 sequences, by the definition.
bool IsUtf8ByDefinition(std::string_view bytes) {
  std::vector<bool> valid_up_to(bytes.size() + 1);
  valid_up_to[0] = true;
  for (std::size_t end = 1; end <= bytes.size(); ++end) {
    for (std::size_t length = 1; length <= std::min<std::size_t>(4, end); ++length) {
      if (valid_up_to[end - length] && IsOneSequence(bytes.substr(end - length, length))) {
        valid_up_to[end] = true;
      }
    }
  }
  return valid_up_to[bytes.size()];
}

TEST(Utf8ValidatorTest, AgreesWithTheDefinitionAndWithBothDecoders) {
  // Every pair of bytes, and every lead of a longer sequence with every second byte and
  // continuation bytes behind them up to the length it asks for. The decoder reads those without
  // U+0000 or a line break all in one, a line each.
  std::vector<std::string> lines;
  std::string joined = "-\n";  // no mark at the start
  std::u16string expected = u"-\n";
  for (std::string& bytes : fakes::EveryLeadAndSecondByte()) {
    const bool valid = IsUtf8ByDefinition(bytes);
    Utf8Validator validator;
    validator.Feed(bytes);
    ASSERT_EQ(validator.Valid(), valid) << testing::PrintToString(bytes);
    // Exactly the invalid sequences become U+FFFD (none of these bytes encodes it).
    std::u16string text = base::DecodeUtf8(bytes);
    ASSERT_EQ(text.find(u'\uFFFD') == std::u16string::npos, valid) << testing::PrintToString(bytes);
    if (bytes.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) continue;
    std::erase(text, u'\uFEFF');  // which the decoder drops
    joined.append(bytes).push_back('\n');
    expected.append(text).push_back(u'\n');
    lines.push_back(std::move(bytes));
  }
  const std::u16string decoded = Decode(joined, true);
  if (decoded != expected) {
    // Name the first line that differs.
    std::size_t line = 0;
    for (std::size_t i = 0; i < std::min(decoded.size(), expected.size()); ++i) {
      if (decoded[i] != expected[i]) break;
      if (expected[i] == u'\n') ++line;
    }
    ADD_FAILURE() << "the decoder differs at "
                  << (line == 0 ? "the start" : testing::PrintToString(lines.at(line - 1)));
  }
}

TEST(Utf8ValidatorTest, FindsOneBadByteAnywhereAndCarriesSequencesAcrossBlocks) {
  // Around the sixteen-byte steps over ASCII.
  for (std::size_t at = 0; at < 40; ++at) {
    for (const std::string_view odd : {"\x80", "\xC3", "\xFF", "\xC3\xA4"}) {
      std::string bytes(40, 'a');
      bytes.replace(at, odd.size(), odd);
      Utf8Validator validator;
      validator.Feed(bytes);
      EXPECT_EQ(validator.Valid(), odd == "\xC3\xA4") << at << " " << odd.size();
    }
  }
  // Fed a byte at a time.
  for (const std::string_view bytes : {"a\xF0\x9F\x98\x80"
                                       "b",
                                       "\xE2\x82\xAC", "a\xF0\x9F\x98", "\xE0\x9F\xBF"}) {
    Utf8Validator validator;
    for (const char byte : bytes) validator.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(validator.Valid(), IsUtf8ByDefinition(bytes)) << testing::PrintToString(bytes);
  }
}

TEST(SettleDecodingTest, RefusesInvalidUtf8AfterAMarkAndALoneUtf16Byte) {
  EXPECT_TRUE(
      Decodable("\xEF\xBB\xBF"
                "abc"));
  EXPECT_TRUE(Decodable("\xEF\xBB\xBF"));
  EXPECT_FALSE(
      Decodable("\xEF\xBB\xBF"
                "abc\xC3"));
  // Also behind a U+0000, which would end the text.
  EXPECT_FALSE(
      Decodable(std::string_view("\xEF\xBB\xBF"
                                 "a\0\xFF",
                                 6)));
  EXPECT_FALSE(Decodable("\xFF\xFEx"));
  EXPECT_TRUE(Decodable("\xFF\xFExy"));
  EXPECT_TRUE(Decodable("\xFF\xFE"));
  EXPECT_TRUE(Decodable("\xFF\xFF\xFF"));  // no mark: any bytes
}

TEST(SettleDecodingTest, WhereInputIsReadInUtf8AnywayAFileWithoutAMarkStaysUtf8) {
  fakes::MemorySource source(std::string_view("K\xE4se"));
  AnsiDecoding ansi = Ansi(true);
  EXPECT_TRUE(SettleDecoding(source, ansi).loaded);
  EXPECT_TRUE(ansi.utf8);
  EXPECT_EQ(DecodeSource(source, ansi), u"K\uFFFDse");
}

// --- Code pages with multi-byte characters ---------------------------------------------------

/// A small code page in the manner of Shift-JIS, standing in for the system's decoding: a lead
/// byte 81..9F or E0..FC and the byte behind it, whatever that is, make U+4E00 + (lead - 81) * 256
/// + trail ("\\x81\\x0A" is U+4E0A); A1..DF are half-width katakana, FD is U+FEFF, other bytes are
/// Windows-1252. A lead byte at the end of the text is U+30FB.
constexpr bool IsToyLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

MultiByteUnits ToyDecode(std::string_view bytes, bool last, std::span<char16_t> out) {
  const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  MultiByteUnits decoded;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = byte(i);
    if (b <= 0xFC && IsToyLead(b)) {
      if (i + 1 == bytes.size()) {
        if (!last) {
          decoded.held = 1;
          break;
        }
        out[decoded.units++] = u'\u30FB';
        ++i;
        continue;
      }
      out[decoded.units++] = static_cast<char16_t>(0x4E00 + ((b - 0x81u) << 8) + byte(i + 1));
      i += 2;
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {
      out[decoded.units++] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
    } else if (b == 0xFD) {
      out[decoded.units++] = u'\uFEFF';
    } else {
      out[decoded.units++] = base::Windows1252Table()[b];
    }
    ++i;
  }
  return decoded;
}

/// Text in the toy code page: CJK characters from U+4E00 (lead bytes 81..9F), ASCII as it is,
/// anything else as "?".
std::string ToyEncode(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c >= 0x4E00 && c < 0x4E00 + 0x1F00) {
      const unsigned v = c - 0x4E00u;
      bytes.push_back(static_cast<char>(0x81 + (v >> 8)));
      bytes.push_back(static_cast<char>(v & 0xFF));
    } else {
      bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
  }
  return bytes;
}

AnsiDecoding ToyAnsi() {
  AnsiDecoding ansi = Ansi(false);
  ansi.multi_byte = ToyDecode;
  return ansi;
}

TEST(TextDecoderTest, MultiByteCodePagesKeepACharacterSplitBetweenReadsWhole) {
  const struct {
    std::string_view bytes;
    std::u16string_view text;
  } cases[] = {
      // A trail byte that looks like a line break, "[" or a lead byte belongs to its character.
      {"\x81\x0A\x81\x0D\x81[\x81\x81x", u"\u4E0A\u4E0D\u4E5B\u4E81x"},
      {"\x9F\x5F\xB1\r\n\xB2\rA\nB", u"\u6C5F\uFF71\n\uFF72\nA\nB"},
      // A lead byte at the very end decodes alone.
      {"a\x81", u"a\u30FB"},
      {"\x81\x81\x81", u"\u4E81\u30FB"},
      // U+FEFF is dropped, also between CR and LF; U+0000 ends the text.
      {"a\xFD\r\xFD\nb", u"a\nb"},
      {std::string_view("a\r\n\0\x81\x0A", 6), u"a\n"},
      // The bytes EF BB BF behind the start are a character here, not a mark.
      {"a\xEF\xBB\xBF\x81", u"a\uBCBB\uFF7F\u30FB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    // Whole, a byte at a time, and with a read that ends after each byte.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      CutSource source(c.bytes, {cut});
      AnsiDecoding ansi = ToyAnsi();
      ASSERT_TRUE(SettleDecoding(source, ansi).loaded);
      ASSERT_FALSE(ansi.utf8);
      EXPECT_EQ(DecodeSource(source, ansi), c.text) << "cut at " << cut;
    }
    PieceSource bytewise(c.bytes, {1});
    EXPECT_EQ(DecodeSource(bytewise, ToyAnsi()), c.text);
  }
  // A file that is valid UTF-8 throughout is still read as UTF-8.
  fakes::MemorySource source(std::string_view("K\xC3\xA4se"));
  AnsiDecoding ansi = ToyAnsi();
  ASSERT_TRUE(SettleDecoding(source, ansi).loaded);
  EXPECT_TRUE(ansi.utf8);
  EXPECT_EQ(DecodeSource(source, ansi), u"K\u00E4se");
}

// --- Short reads ------------------------------------------------------------------------------

/// All that a run makes of a source: whether it loads and whether in UTF-8, the decoded text and
/// the whole output, in UTF-8 so that it keeps every character.
struct Outcome {
  bool loaded = false;
  bool utf8 = false;
  std::u16string text;
  std::string output;
};

Outcome RunAll(base::ByteSource& source, const AnsiDecoding& system) {
  Outcome outcome;
  AnsiDecoding ansi = system;
  outcome.loaded = SettleDecoding(source, ansi).loaded;
  outcome.utf8 = ansi.utf8;
  if (!outcome.loaded) return outcome;
  outcome.text = DecodeSource(source, ansi);
  fakes::StringSink output;
  pipeline::ConvertGames(source, ansi, output, platform::kCodePageUtf8, 1);
  outcome.output = std::move(output.text);
  return outcome;
}

/// Where two texts part: "equal", or the index of the first difference and both lengths.
template <typename Text>
std::string Difference(const Text& got, const Text& want) {
  if (got == want) return "equal";
  const auto [at, _] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return "differs from index " + std::to_string(at - got.begin()) + " on (" +
         std::to_string(got.size()) + " units, expected " + std::to_string(want.size()) + ")";
}

void ExpectSameOutcome(const Outcome& got, const Outcome& want) {
  EXPECT_EQ(got.loaded, want.loaded);
  EXPECT_EQ(got.utf8, want.utf8);
  EXPECT_EQ(Difference(got.text, want.text), "equal") << "decoded text";
  EXPECT_EQ(Difference(got.output, want.output), "equal") << "output";
}

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  base::AppendUtf8(text, bytes);
  return bytes;
}

std::string Windows1252(std::u16string_view text) {
  std::string bytes;
  base::AppendWindows1252(text, bytes);
  return bytes;
}

std::string Utf16(std::u16string_view text, bool little) {
  std::string bytes;
  for (const char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes.push_back(little ? low : high);
    bytes.push_back(little ? high : low);
  }
  return bytes;
}

std::u16string Replace(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  std::u16string replaced;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::u16string_view::npos;
       at = text.find(from, start)) {
    replaced.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return replaced.append(text.substr(start));
}

/// Two games whose names hold characters of two, three and four bytes in UTF-8 (a surrogate pair
/// in UTF-16) and CJK characters, with a comment over two lines and a variation.
const std::u16string kTwoGames =
    u"[Event \"K\u00F6nigsgambit \u20AC\"]\r\n[Site \"L\u00FCbeck\"]\r\n"
    u"[White \"J\u00F6rg \U0001F600 \u4E0A\u4E0D\"]\r\n[Black \"\u6C5F\u4E81 \u00C4\"]\r\n"
    u"[Result \"0-1\"]\r\n\r\n1. e4 e5 {Kommentar\r\n\u00FCber zwei Zeilen} 2. f4 (2. Nf3) Qh4+ "
    u"0-1\r\n\r\n[Event \"Zweite\"]\r\n[White \"W\"]\r\n[Black \"B\"]\r\n\r\n1. d4 d5 2. c4 *\r\n";

/// A file in every form the loader tells apart, and the system's decoding it is read with.
struct Input {
  std::string_view name;
  std::string bytes;
  AnsiDecoding ansi;
};

/// The text in each decoding; with `every_form`, also joined files, a "{" left open, U+0000 and
/// a file that fails to load.
std::vector<Input> Inputs(std::u16string_view text, bool every_form) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string le = "\xFF\xFE", be = "\xFE\xFF";
  const std::u16string cr = Replace(text, u"\r\n", u"\r");
  const std::u16string lf = Replace(text, u"\r\n", u"\n");
  std::vector<Input> inputs = {
      {"UTF-8 with a mark", mark + Utf8(text), Ansi(false)},
      {"UTF-8 without a mark", Utf8(lf), Ansi(false)},
      {"UTF-16 LE", le + Utf16(text, true), Ansi(false)},
      {"UTF-16 BE, CR only", be + Utf16(cr, false), Ansi(false)},
      {"Windows-1252", Windows1252(text), Ansi(false)},
      {"system code page UTF-8, invalid bytes", Windows1252(lf), Ansi(true)},
      {"toy multi-byte code page", ToyEncode(text) + "\xFD\x81", ToyAnsi()},
      {"UTF-8 export joined with a Windows-1252 archive", Utf8(lf) + Windows1252(text),
       Ansi(false)},
      {"Windows-1252 archive joined with a UTF-8 export", Windows1252(text) + Utf8(lf),
       Ansi(false)},
      {"UTF-16 LE without a mark", Utf16(text, true), Ansi(false)},
      {"UTF-16 BE without a mark, CR only", Utf16(cr, false), Ansi(false)},
  };
  if (!every_form) return inputs;
  const std::vector<Input> more = {
      {"UTF-16 LE, joined to itself", le + Utf16(text, true) + le + Utf16(text, true), Ansi(false)},
      {"Windows-1252, CR only", Windows1252(cr), Ansi(false)},
      {"Windows-1252, then UTF-8 with a mark", Windows1252(text) + mark + Utf8(text), Ansi(false)},
      {"a \"{\" left open", Windows1252(text) + "{ offen\r\n" + Windows1252(text), Ansi(false)},
      {"U+0000 ends the text", Windows1252(text) + '\0' + Windows1252(text), Ansi(false)},
      {"UTF-8 with a mark, a bad last byte", mark + Utf8(text) + "\xC3", Ansi(false)},
  };
  inputs.insert(inputs.end(), more.begin(), more.end());
  return inputs;
}

TEST(ShortReadTest, ReadsOfAnySizeGiveTheSameTextAndOutput) {
  for (const Input& input : Inputs(kTwoGames, true)) {
    SCOPED_TRACE(input.name);
    fakes::MemorySource plain(input.bytes);
    const Outcome want = RunAll(plain, input.ansi);
    EXPECT_EQ(want.loaded, input.name.find("bad") == std::string_view::npos);
    {
      SCOPED_TRACE("a byte at a time");
      PieceSource source(input.bytes, {1});
      ExpectSameOutcome(RunAll(source, input.ansi), want);
    }
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "random pieces, seed " << seed);
      fakes::ShortReadSource source(input.bytes, seed, seed <= 4 ? 4 : 64);
      ExpectSameOutcome(RunAll(source, input.ansi), want);
    }
    // A read that ends at each byte: inside every mark, line break, UTF-16 unit, surrogate pair,
    // UTF-8 sequence and multi-byte character. The decoded text is all that the stages behind
    // the decoder see.
    for (std::size_t cut = 1; cut < input.bytes.size(); ++cut) {
      CutSource source(input.bytes, {cut});
      AnsiDecoding ansi = input.ansi;
      ASSERT_EQ(SettleDecoding(source, ansi).loaded, want.loaded) << "cut at " << cut;
      if (!want.loaded) continue;
      ASSERT_EQ(ansi.utf8, want.utf8) << "cut at " << cut;
      ASSERT_EQ(Difference(DecodeSource(source, ansi), want.text), "equal") << "cut at " << cut;
    }
  }
}

TEST(ShortReadTest, BlocksOfTheDecoderMayEndAnywhere) {
  // Two games around more than two blocks of 64 KiB of tag lines dense with line breaks and
  // characters of two to four bytes. A first read of 1 byte to the length of such a line, then
  // whole blocks: a full block ends on every byte of the lines.
  const std::u16string dense = u"[White \"\u00E4\u20AC\U0001F600\u4E0A\"]\r\n";
  std::u16string text = kTwoGames;
  while (text.size() < (1 << 16) + 1000) text += dense;
  text += kTwoGames;
  const std::vector<Input> inputs = Inputs(text, false), lines = Inputs(dense, false);
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const Input& input = inputs[k];
    SCOPED_TRACE(input.name);
    fakes::MemorySource plain(input.bytes);
    const Outcome want = RunAll(plain, input.ansi);
    AnsiDecoding ansi = input.ansi;
    if (!SettleDecoding(plain, ansi).loaded) continue;
    for (std::size_t first = 1; first <= lines[k].bytes.size(); ++first) {
      PieceSource source(input.bytes, {first, std::size_t{1} << 16});
      ASSERT_EQ(Difference(DecodeSource(source, ansi), want.text), "equal")
          << "first read " << first;
    }
    for (const std::vector<std::size_t>& pieces :
         std::vector<std::vector<std::size_t>>{{(1 << 16) - 1}, {(1 << 16) - 1, 2}}) {
      SCOPED_TRACE(testing::PrintToString(pieces));
      PieceSource source(input.bytes, pieces);
      ExpectSameOutcome(RunAll(source, input.ansi), want);
    }
    fakes::ShortReadSource source(input.bytes, 7, 1 << 12);
    ExpectSameOutcome(RunAll(source, input.ansi), want);
  }
}

TEST(ShortReadTest, SplitsAtTheLinePieceAndTheWritePieceChangeNothing) {
  // One game whose movetext is one line longer than the piece the clean-up hands on (64 Ki
  // units), with a word longer than that in it, and another with a half-move longer than the
  // piece the writer encodes at a time (1 Mi units). Each giant word ends in a square, so that it
  // takes a move's place.
  constexpr std::size_t kLinePiece = 1 << 16, kWritePiece = 1 << 20;
  const std::string tags = "[Event \"E\"]\r\n[White \"W\"]\r\n[Black \"B\"]\r\n\r\n";
  std::string line_game = tags;
  const std::size_t line_start = line_game.size();
  while (line_game.size() < line_start + kLinePiece + 100) line_game += "e4 e5 Nf3 Nc6 ";
  line_game.append(kLinePiece + 9, 'a').push_back('1');
  line_game += " Bb5 1-0\r\n\r\n";
  const std::string moves = "d4 d5 c4 e6 ";
  const std::string write_game =
      tags + moves + std::string(kWritePiece + 9, 'b') + "4 " + moves + "0-1\r\n";
  const std::string bytes = line_game + write_game;
  const std::size_t giant_start = line_game.size() + tags.size() + moves.size();
  fakes::MemorySource plain(bytes);
  const Outcome want = RunAll(plain, Ansi(false));
  ASSERT_GT(want.output.size(), kWritePiece);
  // Reads that end right at, before and behind: the unit where the clean-up's line piece fills
  // up, the middle of each giant word, and the end of the one longer than the write piece.
  for (const std::size_t at : {line_start + kLinePiece, line_game.size() - kLinePiece / 2,
                               giant_start + kWritePiece / 2, giant_start + kWritePiece + 10}) {
    SCOPED_TRACE(testing::Message() << "cut at " << at);
    CutSource source(bytes, {at - 1, at, at + 1});
    ExpectSameOutcome(RunAll(source, Ansi(false)), want);
  }
  fakes::ShortReadSource source(bytes, 3, 1 << 10);
  ExpectSameOutcome(RunAll(source, Ansi(false)), want);
}

// --- Files without a mark that mix UTF-8 and Windows-1252 --------------------------------

TEST(TextDecoderTest, AUtf8ExportJoinedWithAWindows1252ArchiveKeepsBothPartsNames) {
  const std::u16string lf = Replace(kTwoGames, u"\r\n", u"\n");
  // The archive has "?" for the characters Windows-1252 lacks.
  std::u16string archive;
  for (const char byte : Windows1252(lf)) {
    archive.push_back(base::Windows1252Table()[static_cast<unsigned char>(byte)]);
  }
  ASSERT_NE(archive.find(u"K\u00F6nigsgambit \u20AC"), std::u16string::npos);
  EXPECT_EQ(Load(Utf8(lf) + Windows1252(kTwoGames)), lf + archive);
  EXPECT_EQ(Load(Windows1252(kTwoGames) + Utf8(kTwoGames)), archive + lf);
}

TEST(TextDecoderTest, Utf8AndCodePageBytesMixAcrossBlocksAndReads) {
  // A piece of UTF-8 or Windows-1252 bytes placed so that the decoder's block of 64 KiB ends on
  // each of its bytes, read whole, a byte at a time and with a read that ends in the piece; and
  // the text from an index in the piece on, as the rewind for an unclosed "{" seeks it.
  const std::size_t block = 1 << 16;
  const struct {
    std::string_view bytes;
    std::u16string_view text;
  } pieces[] = {
      {"M\xC3\xBCller", u"M\u00FCller"},
      {"M\xFCller", u"M\u00FCller"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE2\x82x", u"\u00E2\u201Ax"},
      {"\xF0\x9F\x98\xC3\xBC", u"\u00F0\u0178\u02DC\u00FC"},
      {"\xE4\xC3\xBC\xFC", u"\u00E4\u00FC\u00FC"},
      {"\xEF\xBB\xBF\xC3", u"\u00C3"},  // a mark dropped, then a lead byte that "y" breaks off
  };
  for (const auto& piece : pieces) {
    for (std::size_t before = block - piece.bytes.size(); before < block; ++before) {
      SCOPED_TRACE(testing::Message()
                   << testing::PrintToString(std::string(piece.bytes)) << " at " << before);
      std::string bytes(before, 'x');
      bytes.append(piece.bytes).append("yz");
      std::u16string text(before, u'x');
      text.append(piece.text).append(u"yz");
      fakes::MemorySource whole(bytes);
      const AnsiDecoding ansi = Ansi(false);
      ASSERT_EQ(Difference(DecodeSource(whole, ansi), text), "equal");
      PieceSource bytewise(bytes, {1});
      EXPECT_EQ(Difference(DecodeSource(bytewise, ansi), text), "equal") << "a byte at a time";
      CutSource cut(bytes, {block - 2, before + 1});
      EXPECT_EQ(Difference(DecodeSource(cut, ansi), text), "equal") << "reads cut in the piece";
      for (std::uint64_t from = before - 1; from <= text.size(); ++from) {
        EXPECT_EQ(DecodeSource(whole, ansi, from), text.substr(from)) << "from " << from;
      }
    }
  }
}

TEST(TextDecoderTest, ASequenceBrokenAtTheStartOfAFullBlockFillsItsUnitsToTheLast) {
  // Three bytes of a four-byte sequence end one full block of the decoder, and the first byte of
  // the next full block breaks it off: the three bytes and the whole block, one unit each.
  const std::size_t block = 1 << 16;
  std::string bytes(block - 3, 'x');
  bytes.append("\xF0\x9F\x98").append(block, 'y').append("\xC3");
  std::u16string text(block - 3, u'x');
  text.append(u"\u00F0\u0178\u02DC").append(block, u'y').append(u"\u00C3");
  fakes::MemorySource source(bytes);
  EXPECT_EQ(Difference(DecodeSource(source, Ansi(false)), text), "equal");
}

TEST(TextDecoderTest, AUtf8FileWithOneLateWindows1252ByteKeepsItsUtf8) {
  // Names in UTF-8 over several blocks, and one Windows-1252 byte near the end: all of them
  // right, the UTF-8 names before the byte as well.
  std::string bytes;
  std::u16string text;
  while (bytes.size() < 5 * (1 << 16)) {
    bytes += "[White \"M\xC3\xBCller, J\xC3\xB6rg \xE2\x82\xAC\"]\n";
    text += u"[White \"M\u00FCller, J\u00F6rg \u20AC\"]\n";
  }
  bytes +=
      "[Black \"M\xFCller\"]\n[Site \"L\xC3\xBC"
      "beck\"]\n";
  text += u"[Black \"M\u00FCller\"]\n[Site \"L\u00FCbeck\"]\n";
  for (const std::vector<std::size_t>& pieces : kPieceSizes) {
    PieceSource source(bytes, pieces);
    AnsiDecoding ansi = Ansi(false);
    ASSERT_TRUE(SettleDecoding(source, ansi).loaded);
    EXPECT_EQ(Difference(DecodeSource(source, ansi), text), "equal")
        << "in pieces of " << testing::PrintToString(pieces);
  }
}

/// A source that counts the bytes it gave since it was made.
class CountingSource final : public base::ByteSource {
 public:
  explicit CountingSource(std::string_view bytes) : source_(bytes) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t count = source_.Read(buffer);
    bytes_read += count;
    return count;
  }
  void Rewind() override { source_.Rewind(); }
  std::uint64_t bytes_read = 0;

 private:
  fakes::MemorySource source_;
};

TEST(SettleDecodingTest, ReadsTheWholeFileOnlyWhereAMarkOrTheCodePageAsksForIt) {
  // Settling the decoding reads the first block only, but for a UTF-8 file with a mark, which
  // must be valid throughout, and where the code page has multi-byte characters.
  std::string utf8;
  while (utf8.size() < 4 * (1 << 16)) utf8 += "[White \"M\xC3\xBCller\"]\r\n";
  const std::string windows_1252 = utf8 + "[Black \"M\xFCller\"]\r\n";
  std::string utf16_le = "\xFF\xFE";
  for (const char byte : windows_1252) utf16_le.append({byte, '\0'});
  const struct {
    std::string_view name;
    std::string bytes;
    AnsiDecoding ansi;
    bool whole;
  } cases[] = {
      {"UTF-8 without a mark", utf8, Ansi(false), false},
      {"UTF-8, one late Windows-1252 byte", windows_1252, Ansi(false), false},
      {"UTF-16 LE with a mark", utf16_le, Ansi(false), false},
      {"UTF-16 LE without a mark", utf16_le.substr(2), Ansi(false), false},
      {"system code page UTF-8", windows_1252, Ansi(true), false},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, Ansi(false), true},
      {"multi-byte code page", utf8, ToyAnsi(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSource source(c.bytes);
    AnsiDecoding ansi = c.ansi;
    ASSERT_TRUE(SettleDecoding(source, ansi).loaded);
    if (c.whole) {
      EXPECT_EQ(source.bytes_read, c.bytes.size());
    } else {
      EXPECT_LE(source.bytes_read, std::uint64_t{1} << 16);
    }
  }
}

}  // namespace
}  // namespace pgn2dots::reader
