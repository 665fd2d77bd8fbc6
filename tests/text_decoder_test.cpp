#include "reader/text_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "reader/load_indatei.h"
#include "support/byte_source.h"
#include "support/code_page.h"

namespace pgn2dots::reader {
namespace {

/// A source that hands out its bytes in pieces of the given sizes, in turn, as a pipe may.
class PieceSource final : public support::ByteSource {
 public:
  PieceSource(std::string_view bytes, std::vector<std::size_t> pieces)
      : bytes_(bytes), pieces_(std::move(pieces)) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t count =
        std::min({buffer.size(), bytes_.size() - position_, pieces_[next_++ % pieces_.size()]});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }
  void Rewind() override { position_ = next_ = 0; }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> pieces_;
  std::size_t position_ = 0, next_ = 0;
};

/// Ways to read a source: whole blocks, a byte at a time, odd sizes.
const std::vector<std::size_t> kPieceSizes[] = {{1 << 20}, {1}, {2, 1, 5, 3}};

AnsiDecoding Ansi(bool utf8) {
  AnsiDecoding ansi;
  ansi.utf8 = utf8;
  ansi.table = support::Windows1252Table();
  return ansi;
}

/// The whole decoded text of a source, from the unit of index `from` on.
std::u16string DecodeSource(support::ByteSource& source, const AnsiDecoding& ansi,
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
  support::MemorySource source(bytes);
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
    EXPECT_TRUE(SettleDecoding(source, ansi));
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
  support::MemorySource source(bytes);
  AnsiDecoding ansi = Ansi(false);
  return SettleDecoding(source, ansi);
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
  // A UTF-16 file without a mark, read in the ANSI code page, ends after its first character.
  EXPECT_EQ(Decode(std::string_view("K\0a\0", 4)), u"K");
}

TEST(TextDecoderTest, SeekUnitStartsAgainAtAnyIndex) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += "ab\r\n";
  support::MemorySource source(bytes);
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

TEST(TextDecoderTest, UnmarkedFilesAreUtf8WhenAllTheirBytesAreElseTheCodePage) {
  const struct {
    std::string_view bytes;
    std::u16string_view text;
  } cases[] = {
      // Valid UTF-8 throughout: read as UTF-8, U+0000 included (the text still ends there).
      {"K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x98\x80", u"K\u00E4se \u20AC \U0001F600"},
      {"\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xED\x9F\xBF", u"\uFFFD\U0010FFFF\uD7FF"},
      {std::string_view("\xC3\xA4\0\xC3\xA4", 5), u"\u00E4"},
      {"plain ASCII\r\n", u"plain ASCII\n"},
      // Any invalid byte makes the whole file Windows-1252, also far from it.
      {"\xC3\xA4 \xC0\x80", u"\u00C3\u00A4 \u00C0\u20AC"},            // overlong
      {"\xC3\xA4 \xC1\xBF", u"\u00C3\u00A4 \u00C1\u00BF"},            // overlong
      {"\xC3\xA4 \xE0\x80\xBF", u"\u00C3\u00A4 \u00E0\u20AC\u00BF"},  // overlong
      {"\xC3\xA4 \xF0\x8F\xBF\xBF", u"\u00C3\u00A4 \u00F0\u008F\u00BF\u00BF"},
      {"\xC3\xA4 \xED\xA0\x80", u"\u00C3\u00A4 \u00ED\u00A0\u20AC"},  // surrogate
      {"\xC3\xA4 \xF4\x90\x80\x80", u"\u00C3\u00A4 \u00F4\u0090\u20AC\u20AC"},
      {"\xC3\xA4 \xF5\x80\x80\x80", u"\u00C3\u00A4 \u00F5\u20AC\u20AC\u20AC"},
      {"\xC3\xA4 \x80", u"\u00C3\u00A4 \u20AC"},                        // lone continuation
      {"\xC3\xA4 \xC3\xA4x\xC3", u"\u00C3\u00A4 \u00C3\u00A4x\u00C3"},  // cut off at the end
      {"\xC3\xA4 \xE2\x82", u"\u00C3\u00A4 \u00E2\u201A"},
      {"K\xE4se\r\nM\xFCller", u"K\u00E4se\nM\u00FCller"},
      // Behind a U+0000 still counts, though the text ends there.
      {std::string_view("\xC3\xA4\0\xFF", 4), u"\u00C3\u00A4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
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
      support::MemorySource source(bytes);
      AnsiDecoding ansi = Ansi(false);
      ASSERT_TRUE(SettleDecoding(source, ansi));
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
  support::AppendUtf8(text, encoded);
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
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::size_t longest = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      for (std::size_t length = 2; length <= longest; ++length) {
        std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
        bytes.resize(length, '\x80');
        const bool valid = IsUtf8ByDefinition(bytes);
        Utf8Validator validator;
        validator.Feed(bytes);
        ASSERT_EQ(validator.Valid(), valid) << testing::PrintToString(bytes);
        // Exactly the invalid sequences become U+FFFD (none of these bytes encodes it).
        std::u16string text = support::DecodeUtf8(bytes);
        ASSERT_EQ(text.find(u'\uFFFD') == std::u16string::npos, valid)
            << testing::PrintToString(bytes);
        if (bytes.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) continue;
        std::erase(text, u'\uFEFF');  // which the decoder drops
        joined.append(bytes).push_back('\n');
        expected.append(text).push_back(u'\n');
        lines.push_back(std::move(bytes));
      }
    }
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
  support::MemorySource source(std::string_view("K\xE4se"));
  AnsiDecoding ansi = Ansi(true);
  EXPECT_TRUE(SettleDecoding(source, ansi));
  EXPECT_TRUE(ansi.utf8);
  EXPECT_EQ(DecodeSource(source, ansi), u"K\uFFFDse");
}

}  // namespace
}  // namespace pgn2dots::reader
