#include "support/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page.h"
#include "fake_process_arguments.h"
#include "platform/platform.h"

namespace pgn2dots::support {
namespace {

using Texts = std::vector<std::u16string>;

std::string Utf8(std::u16string_view text) {
  std::string out;
  base::AppendUtf8(text, out);
  return out;
}

std::string Utf8(const Texts& texts) {
  std::string out;
  for (const std::u16string& text : texts) out.append("[").append(Utf8(text)).append("]");
  return out;
}

struct Entries {
  Texts names;
  Texts parameter;
};

Entries EntriesOf(const CommandLine& params) {
  Entries entries;
  for (std::int32_t i = 1; i <= params.NameCount(); ++i) {
    entries.names.push_back(params.NameAt(i));
  }
  for (std::int32_t i = 1; i <= params.SwitchCount(); ++i) {
    entries.parameter.push_back(params.SwitchAt(i));
  }
  return entries;
}

/// What the splitter makes of these process arguments: joined, split at "|" and parsed. A text
/// without fields gives no entries (the process would be asked again and give the same nothing).
Entries ParseArguments(const Texts& arguments, const CharSet& switch_characters) {
  const std::u16string joined = JoinArguments(arguments);
  if (joined.empty()) return {};
  const Texts list = SplitParameterText(joined);
  if (list.empty()) return {};
  return EntriesOf(CommandLine(list, switch_characters, true));
}

/// The same for a whole command-line text, whose first word is the program's name.
Entries ParseCommandLine(std::u16string_view command_line, const CharSet& switch_characters) {
  Texts words = SplitCommandLine(command_line);
  if (!words.empty()) words.erase(words.begin());
  return ParseArguments(words, switch_characters);
}

TEST(SplitCommandLineTest, SplitsByTheWindowsRule) {
  struct Case {
    std::u16string_view text;
    Texts words;
  };
  const Case cases[] = {
      {u"", {}},
      {u"   \t ", {}},
      {u"prog", {u"prog"}},
      {u"prog a.pgn b.txt", {u"prog", u"a.pgn", u"b.txt"}},
      {u"  prog\t a.pgn\r\n b.txt  ", {u"prog", u"a.pgn", u"b.txt"}},
      {u"\"C:\\Program Files\\P.exe\" x", {u"C:\\Program Files\\P.exe", u"x"}},
      {u"prog \"mein spiel.pgn\"", {u"prog", u"mein spiel.pgn"}},
      // A quoted stretch may start and end anywhere inside a word.
      {u"prog a\"b c\"d e", {u"prog", u"ab cd", u"e"}},
      {u"prog \"   \"", {u"prog", u"   "}},
      // "" at the start of a word is skipped, so "" alone is no argument at all.
      {u"prog \"\" b", {u"prog", u"b"}},
      {u"prog \"\"\"\" b", {u"prog", u"b"}},
      {u"prog \"\"b", {u"prog", u"b"}},
      {u"prog a\"\"b", {u"prog", u"ab"}},
      {u"prog \"\"", {u"prog"}},
      // An unclosed quote runs to the end of the text; a lone quote at the end is no word.
      {u"prog \"a b", {u"prog", u"a b"}},
      {u"prog a \"", {u"prog", u"a"}},
      // No escapes: a backslash is an ordinary character, even before a quote.
      {u"prog a\\\"b c\" d", {u"prog", u"a\\b c", u"d"}},
      {u"prog C:\\Daten\\", {u"prog", u"C:\\Daten\\"}},
      {u"prog \"a|b\"", {u"prog", u"a|b"}},
      // The text ends at its first NUL.
      {std::u16string_view(u"prog a\0b", 8), {u"prog", u"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(Utf8(SplitCommandLine(c.text)), Utf8(c.words));
  }
}

TEST(GetCommandLineTextTest, JoinsTrimmedArgumentsWithBars) {
  struct Case {
    Texts arguments;
    std::u16string_view want;
  };
  const Case cases[] = {
      {{}, u""},
      {{u"a.pgn"}, u"a.pgn"},
      {{u"a.pgn", u"b.txt"}, u"a.pgn|b.txt"},
      {{u"  a.pgn\t", u"\r\nb.txt "}, u"a.pgn|b.txt"},
      {{u"mein spiel.pgn"}, u"mein spiel.pgn"},
      // A blank argument elsewhere leaves no trace; behind the last non-blank one a "|" stays.
      {{u"a", u" ", u"b"}, u"a|b"},
      {{u" ", u"a"}, u"a"},
      {{u"a", u"   "}, u"a|"},
      {{u"a", u"", u""}, u"a|"},
      {{u" ", u"\t"}, u""},
      {{u"a|b", u"c"}, u"a|b|c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    EXPECT_EQ(JoinArguments(c.arguments), c.want);
  }
}

TEST(GetCommandLineTextTest, NonEmptyTextIsTakenAsItIs) {
  EXPECT_EQ(GetCommandLineText(u" a |b"), u" a |b");
  EXPECT_EQ(GetCommandLineText(u"|"), u"|");
}

TEST(SplitParameterTextTest, FieldsAtBarsWithoutEmptyOnesOrTrimming) {
  struct Case {
    std::u16string_view text;
    Texts fields;
  };
  const Case cases[] = {
      {u"a.pgn|b.txt", {u"a.pgn", u"b.txt"}},
      {u"|a||b|", {u"a", u"b"}},
      {u"|||", {}},
      {u"a|", {u"a"}},
      {u" a | b ", {u" a ", u" b "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(Utf8(SplitParameterText(c.text)), Utf8(c.fields));
  }
}

struct ParamCase {
  Texts arguments;
  Texts names;
  Texts parameter;
};

void ExpectEntries(const Entries& got, const ParamCase& c) {
  EXPECT_EQ(Utf8(got.names), Utf8(c.names));
  EXPECT_EQ(Utf8(got.parameter), Utf8(c.parameter));
}

using fakes::FakeProcessArguments;

// Where the system hands over split words (POSIX), they are the process arguments.
TEST(GetCommandLineTextTest, EmptyTextTakesTheProcessArguments) {
  if (platform::CommandLineText()) GTEST_SKIP() << "arguments come from the command-line text";
  {
    const FakeProcessArguments arguments({"pgn2dots", " a.pgn ", "", "C:/Daten/x.pgn", " "});
    EXPECT_EQ(GetCommandLineText(u""), u"a.pgn|C:/Daten/x.pgn|");
    EXPECT_EQ(Utf8(SplitParameterText(u"")), "[a.pgn][C:/Daten/x.pgn]");
    ExpectEntries(EntriesOf(CommandLine({}, {u'/'}, true)),
                  {{}, {u"a.pgn", u"C:"}, {u"/Daten", u"/X.pgn"}});
    // An explicit list leaves the process arguments alone.
    ExpectEntries(EntriesOf(CommandLine({u"b.txt"}, {u'/'}, true)), {{}, {u"b.txt"}, {}});
  }
  {
    const FakeProcessArguments arguments({"pgn2dots"});
    EXPECT_EQ(GetCommandLineText(u""), u"");
    EXPECT_EQ(SplitParameterText(u"").size(), 0u);
    ExpectEntries(EntriesOf(CommandLine({}, {u'/'}, true)), {{}, {}, {}});
    ExpectEntries(EntriesOf(CommandLine({}, {u'-'}, true, true)), {{}, {}, {}});
  }
}

// Taking whole arguments, the process arguments are read as they are: not joined, not split.
TEST(GetCommandLineTextTest, WholeArgumentsTakeTheProcessArgumentsUnjoined) {
  if (platform::CommandLineText()) GTEST_SKIP() << "arguments come from the command-line text";
  const FakeProcessArguments arguments({"pgn2dots", " a.pgn ", "", "a|b.txt", "-h ", "x-y"});
  ExpectEntries(EntriesOf(CommandLine({}, {u'-'}, true, true)),
                {{}, {u" a.pgn ", u"a|b.txt", u"x-y"}, {u"-H"}});
}

TEST(CommandLineTest, SplitsArgumentsAtEverySlash) {
  const ParamCase cases[] = {
      {{}, {}, {}},
      {{u"a.pgn", u"b.txt"}, {u"a.pgn", u"b.txt"}, {}},
      {{u"/h"}, {}, {u"/H"}},
      {{u"/a/b"}, {}, {u"/A", u"/B"}},
      {{u"file/x"}, {u"file"}, {u"/X"}},
      {{u"//"}, {}, {u"/", u"/"}},
      {{u"C:/Daten/x.pgn", u"out.txt"}, {u"C:", u"out.txt"}, {u"/Daten", u"/X.pgn"}},
      {{u"a.pgn", u"b.txt", u"/?"}, {u"a.pgn", u"b.txt"}, {u"/?"}},
      // Only the character behind the switch character is upper-cased.
      {{u"/hilfe"}, {}, {u"/Hilfe"}},
      {{u"/ß"}, {}, {u"/ß"}},
      {{u"/1x"}, {}, {u"/1x"}},
      // A new argument starts as a file argument again.
      {{u"/a", u"b"}, {u"b"}, {u"/A"}},
      // Blanks around a piece are trimmed; a blank piece adds nothing.
      {{u"name /x"}, {u"name"}, {u"/X"}},
      {{u"a / b"}, {u"a"}, {u"/ b"}},
      {{u"/ "}, {}, {u"/"}},
      // Only codes up to 255 can be switch characters: the fullwidth solidus is an ordinary one.
      {{u"a\uff0fb"}, {u"a\uff0fb"}, {}},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    ExpectEntries(ParseArguments(c.arguments, {u'/'}), c);
  }
}

TEST(CommandLineTest, CommandLineTextsEndToEnd) {
  struct Case {
    std::u16string_view command_line;
    ParamCase want;
  };
  const Case cases[] = {
      {u"prog", {{}, {}, {}}},
      {u"prog \"mein spiel.pgn\" out.txt", {{}, {u"mein spiel.pgn", u"out.txt"}, {}}},
      {u"prog \"   \" a.pgn", {{}, {u"a.pgn"}, {}}},
      {u"prog \"\" a.pgn \"\" b.txt", {{}, {u"a.pgn", u"b.txt"}, {}}},
      {u"prog \"a.pgn|b.txt\"", {{}, {u"a.pgn", u"b.txt"}, {}}},
      {u"prog \"name /x\"", {{}, {u"name"}, {u"/X"}}},
      {u"prog C:\\Daten\\x.pgn C:/Daten/y.txt",
       {{}, {u"C:\\Daten\\x.pgn", u"C:"}, {u"/Daten", u"/Y.txt"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.command_line));
    ExpectEntries(ParseCommandLine(c.command_line, {u'/'}), c.want);
  }
}

// The POSIX command line: the shell hands over every name as it is, and "/" separates folders.
TEST(CommandLineTest, WholeArgumentsForThePosixCommandLine) {
  const ParamCase cases[] = {
      {{u"my-games.pgn", u"out-1.txt"}, {u"my-games.pgn", u"out-1.txt"}, {}},
      {{u"-x"}, {}, {u"-X"}},
      {{u"--help"}, {}, {u"--help"}},
      // "-" alone names standard input or output.
      {{u"-"}, {u"-"}, {}},
      {{u"-", u"-"}, {u"-", u"-"}, {}},
      {{u"-a-b"}, {}, {u"-A-b"}},
      {{u"a.pgn", u"-h", u"b.txt"}, {u"a.pgn", u"b.txt"}, {u"-H"}},
      {{u"/tmp/x.pgn", u"../y.txt"}, {u"/tmp/x.pgn", u"../y.txt"}, {}},
      // A name is never split, trimmed or dropped for its blanks; "|" is part of it.
      {{u"a|b.pgn", u"|"}, {u"a|b.pgn", u"|"}, {}},
      {{u" x.pgn", u"y.txt "}, {u" x.pgn", u"y.txt "}, {}},
      {{u"mein spiel.pgn /x"}, {u"mein spiel.pgn /x"}, {}},
      {{u" ", u"\t"}, {u" ", u"\t"}, {}},
      {{u" -h", u"a.pgn|-x"}, {u" -h", u"a.pgn|-x"}, {}},
      // Only an empty argument gives nothing, and a switch loses the blanks behind it.
      {{u"", u"a.pgn", u""}, {u"a.pgn"}, {}},
      {{u"-h ", u"x.pgn"}, {u"x.pgn"}, {u"-H"}},
      {{u"-x y", u"a b"}, {u"a b"}, {u"-X y"}},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    ExpectEntries(EntriesOf(CommandLine(c.arguments, {u'-'}, true, true)), c);
  }
  // The same arguments cut at every "-" without the option.
  const ParamCase anywhere[] = {
      {{u"my-games.pgn"}, {u"my"}, {u"-Games.pgn"}},
      {{u"-a-b"}, {}, {u"-A", u"-B"}},
      {{u"--help"}, {}, {u"-", u"-Help"}},
  };
  for (const ParamCase& c : anywhere) {
    SCOPED_TRACE(Utf8(c.arguments));
    ExpectEntries(ParseArguments(c.arguments, {u'-'}), c);
  }
  // With "/" as the switch character only a leading "/" counts.
  const ParamCase slash[] = {
      {{u"/a/b"}, {}, {u"/A/b"}},
      {{u"file/x"}, {u"file/x"}, {}},
  };
  for (const ParamCase& c : slash) {
    SCOPED_TRACE(Utf8(c.arguments));
    ExpectEntries(EntriesOf(CommandLine(c.arguments, {u'/'}, true, true)), c);
  }
}

// A switch that takes a value takes the argument behind it, whatever it is, joined with ":" as a
// Windows command line writes it; at the end it stands alone.
TEST(CommandLineTest, SwitchesWithAValueTakeTheNextArgument) {
  const std::vector<std::u16string_view> value_switches = {u"-W", u"--width"};
  const ParamCase cases[] = {
      {{u"-w", u"32", u"a.pgn"}, {u"a.pgn"}, {u"-W:32"}},
      {{u"a.pgn", u"--width", u" 32 ", u"b.brf"}, {u"a.pgn", u"b.brf"}, {u"--width:32"}},
      {{u"-w", u"-b"}, {}, {u"-W:-b"}},
      {{u"a.pgn", u"-w"}, {u"a.pgn"}, {u"-W"}},
      // Other switches take none.
      {{u"-l", u"32"}, {u"32"}, {u"-L"}},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    ExpectEntries(EntriesOf(CommandLine(c.arguments, {u'-'}, true, true, value_switches)), c);
  }
}

TEST(CommandLineTest, UpperCasingCanBeTurnedOff) {
  const CommandLine params({u"/h", u"x/hilfe"}, {u'/'}, false);
  ExpectEntries(EntriesOf(params), {{}, {u"x"}, {u"/h", u"/hilfe"}});
}

TEST(CommandLineTest, ExplicitListIsParsedUnchanged) {
  // Not split at "|" again: the explicit list is the list of arguments.
  const CommandLine params({u"a|b", u" c ", u"/d|e"}, {u'/'}, true);
  ExpectEntries(EntriesOf(params), {{}, {u"a|b", u"c"}, {u"/D|e"}});
}

TEST(CommandLineTest, IndexesOutsideTheListsGiveEmptyTexts) {
  const CommandLine params({u"a.pgn", u"b.txt", u"/x"}, {u'/'}, true);
  ASSERT_EQ(params.NameCount(), 2);
  ASSERT_EQ(params.SwitchCount(), 1);
  EXPECT_EQ(params.NameAt(1), u"a.pgn");
  EXPECT_EQ(params.NameAt(2), u"b.txt");
  EXPECT_EQ(params.SwitchAt(1), u"/X");
  for (std::int32_t index : {-1, 0, 3, 100}) {
    EXPECT_EQ(params.NameAt(index), u"") << index;
  }
  for (std::int32_t index : {-1, 0, 2}) {
    EXPECT_EQ(params.SwitchAt(index), u"") << index;
  }
}

}  // namespace
}  // namespace pgn2dots::support
