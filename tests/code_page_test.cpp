/*
 * Tests the code page conversions. Windows-1252 bytes are decoded through a 256-entry table.
 * UTF-16 is encoded back to Windows-1252 with a best fit, or "?" where none exists. UTF-8 is
 * encoded with lone surrogates replaced. UTF-8 decoding either replaces each maximal invalid
 * subsequence with one U+FFFD or escapes each of its bytes as a unit in U+DC80..U+DCFF. The
 * helpers wrap the appending encoders into fresh strings, and Unescape turns escaped decoding
 * output back into bytes so round trips can be compared byte for byte.
 */
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "utf8_sequences.h"

namespace pgn2dots::base {
namespace {

// Encodes into a fresh string so each case compares the whole result.
std::string Windows1252(std::u16string_view text) {
  std::string bytes;
  AppendWindows1252(text, bytes);
  return bytes;
}

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  AppendUtf8(text, bytes);
  return bytes;
}

TEST(Windows1252Test, DecodesBytesIncludingTheUndefinedOnes) {
  struct Case {
    unsigned char byte;
    char16_t expected;
  };
  const Case cases[] = {
      {0x00, u'\0'},   {0x41, u'A'},      {0x7F, u'\x7F'}, {0x80, u'€'},
      {0x81, u'\x81'}, {0x8A, u'Š'},      {0x8D, u'\x8D'}, {0x8F, u'\x8F'},
      {0x90, u'\x90'}, {0x93, u'\u201C'}, {0x9D, u'\x9D'}, {0x9F, u'Ÿ'},
      {0xA0, u'\xA0'}, {0xE4, u'ä'},      {0xFC, u'ü'},    {0xFF, u'ÿ'},
  };
  // The table is read directly; the undefined bytes decode to the control character of the same
  // value, so every byte has a character.
  const std::array<char16_t, 256>& table = Windows1252Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(table[c.byte], c.expected);
  }
}

TEST(Windows1252Test, EveryByteSurvivesDecodeAndEncode) {
  const std::array<char16_t, 256>& table = Windows1252Table();
  // Decoding all 256 bytes and encoding them again must give each byte back in place, so the
  // encoder maps those control characters back to their bytes rather than to "?".
  const std::u16string decoded(table.begin(), table.end());
  const std::string bytes = Windows1252(decoded);
  ASSERT_EQ(bytes.size(), 256u);
  for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(static_cast<unsigned char>(bytes[byte]), byte);
  }
}

TEST(Windows1252Test, EncodesMissingCharactersByBestFitOrQuestionMark) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {u"Müller", "M\xFCller"},
      {u"Taste drücken",
       "Taste dr\xFC"
       "cken"},
      {u"Świderski", "Swiderski"},
      {u"Wojtaszek Radosław", "Wojtaszek Radoslaw"},
      {u"Erdős", "Erdos"},
      {u"Đukić",
       "\xD0"
       "ukic"},
      {u"Šašek Žižka Œ",
       "\x8A"
       "a\x9A"
       "ek \x8E"
       "i\x9E"
       "ka \x8C"},
      {u"€ – „x“", "\x80 \x96 \x84x\x93"},
      {u"\u2003\uFF21\uFF5E", " A~"},
      {u"Карпов", "??????"},
      {u"\u0080\u009F", "??"},
      {u"\U0001F600", "??"},
      {std::u16string{u'a', 0xD800, u'b'}, "a?b"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(Windows1252(c.text), c.expected);
  }
}

TEST(Windows1252Test, AppendsBehindExistingBytes) {
  std::string bytes = "x";
  AppendWindows1252(u"ä", bytes);
  AppendWindows1252(u"", bytes);
  EXPECT_EQ(bytes, "x\xE4");
}

TEST(Utf8Test, EncodesAllLengthsAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  // Each encoded length is checked at its upper limit. An unpaired surrogate becomes the
  // three-byte U+FFFD, while a valid pair behind a lone high surrogate stays one four-byte
  // character.
  const Case cases[] = {
      {u"A", "A"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"ü", "\xC3\xBC"},
      {u"\u07FF", "\xDF\xBF"},
      {u"€", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string{u'a', 0xD800}, "a\xEF\xBF\xBD"},
      {std::u16string{0xDC00, u'b'},
       "\xEF\xBF\xBD"
       "b"},
      {std::u16string{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::u16string{0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Utf8(c.text), c.expected);
  }
}

TEST(Utf8Test, DecodesValidTextAndEachMaximalInvalidSubsequenceAsOneReplacement) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  // A truncated but possible sequence gives one U+FFFD. Bytes that can never form a valid sequence
  // give one each, so "\xE2\x82" gives one replacement but "\xE0\x80\x80" gives three.
  const Case cases[] = {
      {"", u""},
      {"Indatei \xC3\xBC", u"Indatei ü"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", u"€\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"a\x80"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},
      {"\xE2\x82", u"\uFFFD"},
      {"\xE2\x82"
       "A",
       u"\uFFFD"
       "A"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF5\xFF", u"\uFFFD\uFFFD"},
      {"\xC3\xC3\xBC", u"\uFFFDü"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

TEST(Utf8Test, EscapesTheBytesOfEachMaximalInvalidSubsequence) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  // With kEscapeBytes, each byte of an invalid subsequence becomes its own escape unit rather than
  // one shared U+FFFD, so no byte is lost.
  const Case cases[] = {
      {"a\x80"
       "b",
       u"a\xDC80"
       "b"},
      {"\xE2\x82", u"\xDCE2\xDC82"},
      {"\xE2\x82"
       "A",
       u"\xDCE2\xDC82"
       "A"},
      {"\xC3\xC3\xBC", u"\xDCC3\u00FC"},
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"\xF0\x9F\x92\x80\x80", u"\U0001F480\xDC80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeUtf8(c.bytes, InvalidUtf8::kEscapeBytes), c.expected);
  }
}

/// The bytes that DecodeUtf8 with escaped bytes read: each escaped byte (a U+DC80..U+DCFF that
/// is no second half of a pair) as that byte, the rest encoded as UTF-8.
std::string Unescape(std::u16string_view text) {
  std::string bytes;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A low surrogate right after a high one is the second half of a real pair, not an escaped
    // byte, so it stays in the run passed to AppendUtf8.
    const bool after_high = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
    if (text[i] < 0xDC80 || text[i] > 0xDCFF || after_high) continue;
    // The run of ordinary text before the escaped byte is written out first, so the bytes keep
    // their order.
    AppendUtf8(text.substr(start, i - start), bytes);
    bytes.push_back(static_cast<char>(text[i] - kEscapedByteBase));
    start = i + 1;
  }
  // The text after the last escaped byte, or the whole text if there was none.
  AppendUtf8(text.substr(start), bytes);
  return bytes;
}

TEST(Utf8Test, EscapedBytesGiveEveryLeadAndSecondByteBack) {
  // Every lead byte with every second byte and continuation bytes behind them up to the length it
  // asks for, alone and between two letters.
  for (const std::string& bytes : fakes::EveryLeadAndSecondByte()) {
    for (const std::string& text : {bytes, "a" + bytes + "b"}) {
      // The surrounding letters check that escaping stops exactly where the invalid bytes end.
      ASSERT_EQ(Unescape(DecodeUtf8(text, InvalidUtf8::kEscapeBytes)), text)
          << testing::PrintToString(text);
    }
  }
}

TEST(Utf8Test, EncodeThenDecodeKeepsValidText) {
  const std::u16string text = u"Schachdatei ÄÖÜäöüß € \U0001F600 Карпов";
  // Default decoding of the encoder's output must return the text unchanged across two-, three-
  // and four-byte forms.
  EXPECT_EQ(DecodeUtf8(Utf8(text)), text);
}

}  // namespace
}  // namespace pgn2dots::base
