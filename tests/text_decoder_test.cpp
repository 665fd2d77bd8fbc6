#include "reader/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/load_indatei.h"
#include "support/byte_source.h"
#include "support/code_page.h"

namespace pgn2dots::reader {
namespace {

AnsiDecoding Ansi(bool utf8) {
  AnsiDecoding ansi;
  ansi.utf8 = utf8;
  ansi.table = support::Windows1252Table();
  return ansi;
}

/// The whole decoded text of some bytes.
std::u16string Decode(std::string_view bytes, bool ansi_utf8 = false) {
  support::MemorySource source(bytes);
  const AnsiDecoding ansi = Ansi(ansi_utf8);
  TextDecoder decoder(source, ansi);
  std::u16string text;
  std::uint64_t first_index = 0;
  for (std::u16string_view units = decoder.Next(first_index); !units.empty();
       units = decoder.Next(first_index)) {
    EXPECT_EQ(first_index, text.size());
    text.append(units);
  }
  return text;
}

bool Decodable(std::string_view bytes) {
  support::MemorySource source(bytes);
  const AnsiDecoding ansi = Ansi(false);
  return IsDecodable(source, ansi);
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

TEST(IsDecodableTest, RefusesInvalidUtf8AfterAMarkAndALoneUtf16Byte) {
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

}  // namespace
}  // namespace pgn2dots::reader
