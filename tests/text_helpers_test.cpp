#include "support/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page.h"

namespace pgn2dots::support {
namespace {

struct FieldCase {
  std::u16string_view text;
  char16_t delimiter;
  std::vector<std::u16string_view> fields;
};

// The fields as FieldReader reads them; once they are all read it finds no more.
TEST(TextHelpersTest, FieldReader) {
  const FieldCase cases[] = {
      {u"a|b|c", u'|', {u"a", u"b", u"c"}},
      {u"|a||b|", u'|', {u"a", u"b"}},
      {u"|||", u'|', {}},
      {u"", u'|', {}},
      {u"abc", u'|', {u"abc"}},
      {u"[Event \"Wien 2019\"]", u'"', {u"[Event ", u"Wien 2019", u"]"}},
      {u"[Event \"\"]", u'"', {u"[Event ", u"]"}},
      {u"[Event \"\"]", u' ', {u"[Event", u"\"\"]"}},
      {u"1. e4  e5 2.  Nf3 ", u' ', {u"1.", u"e4", u"e5", u"2.", u"Nf3"}},
      {u"x|y", u' ', {u"x|y"}},
  };
  for (const FieldCase& c : cases) {
    std::string trace;
    base::AppendUtf8(c.text, trace);
    SCOPED_TRACE(trace);
    std::vector<std::u16string_view> read;
    FieldReader reader(c.text, c.delimiter);
    for (std::u16string_view field; reader.Next(field);) read.push_back(field);
    EXPECT_EQ(read, c.fields);
    std::u16string_view field = u"unchanged";
    EXPECT_FALSE(reader.Next(field));
    EXPECT_EQ(field, u"unchanged");
  }
}

TEST(TextHelpersTest, TrimBlanksRemovesControlCharactersAndSpacesAtBothEnds) {
  EXPECT_EQ(TrimBlanks(u" \t\r\n\x01 a b \x1f\x20"), u"a b");
  EXPECT_EQ(TrimBlanks(u"\x21x\x21"), u"\x21x\x21");
  EXPECT_EQ(TrimBlanks(u"   "), u"");
  EXPECT_EQ(TrimBlanks(u""), u"");
  // No-break space (U+00A0) is above U+0020 and stays.
  EXPECT_EQ(TrimBlanks(u"\u00a0x\u00a0"), u"\u00a0x\u00a0");
}

TEST(TextHelpersTest, FormatTextSubstitutesPlainly) {
  EXPECT_EQ(FormatText(u"Indatei: \"%s\"", {u"partie.pgn"}), u"Indatei: \"partie.pgn\"");
  EXPECT_EQ(FormatText(u"Beispiel: %s %s %s", {u"P.exe", u"Test.pgn", u"Test.txt"}),
            u"Beispiel: P.exe Test.pgn Test.txt");
  EXPECT_EQ(FormatText(u"Umlaut ü: %s", {u"ß"}), u"Umlaut ü: ß");
  EXPECT_EQ(FormatText(u"%s", {u""}), u"");
  EXPECT_EQ(FormatText(u"%s%s", {u"a", u"b"}), u"ab");
  // A value is inserted unchanged: a "%s" or "%" inside it is never taken as a placeholder.
  EXPECT_EQ(FormatText(u"[%s|%s]", {u"%s", u"100%"}), u"[%s|100%]");
  // Only "%s" is special.
  EXPECT_EQ(FormatText(u"50% %d %", {}), u"50% %d %");
}

}  // namespace
}  // namespace pgn2dots::support
