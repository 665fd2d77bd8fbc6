/*
 * Tests Console against a FakeConsole that records each write as bytes and counts code-page
 * queries and beeps. The fake also keeps the mode switches, and it can fail writes or report a
 * chosen screen buffer. Text reaches the fake encoded in the code page the channel reports, which
 * Console asks for once, at its first write, not at construction. WriteLine sends text and CR LF
 * as one write, and a failed write surfaces as base::InOutError. The window is measured when
 * Console is built, and construction also turns processed input and output on.
 */
#include "support/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "fake_console.h"

namespace pgn2dots::support {
namespace {

using fakes::FakeConsole;

// An empty Write makes no call to the channel at all, while an empty WriteLine still sends the
// line end on its own.
TEST(ConsoleTest, WriteLnOfEmptyTextIsExactlyCrLfAndWriteOfEmptyTextWritesNothing) {
  FakeConsole std_console;
  Console console(std_console);
  console.Write(u"");
  EXPECT_TRUE(std_console.writes.empty());
  console.WriteLine(u"");
  EXPECT_EQ(std_console.writes, std::vector<std::string>{"\r\n"});
}

TEST(ConsoleTest, WriteLnIsOneWriteOfTextAndLineEnd) {
  FakeConsole std_console;
  Console console(std_console);
  console.Write(u"Lade \"x.pgn\"...");
  console.WriteLine(u"OK.");
  EXPECT_EQ(std_console.writes, (std::vector<std::string>{"Lade \"x.pgn\"...", "OK.\r\n"}));
}

TEST(ConsoleTest, EncodesTextInTheChannelsCodePage) {
  struct Case {
    std::uint32_t code_page;
    std::u16string text;
    std::string expected;
  };
  // The literals are split after each hex escape so that the following letter is not read as more
  // hex digits, as "\xFCc" would be. In code page 1252 a letter without a code of its own comes
  // out as a near letter (Ł as L, ź as z) or as "?" (Ж).
  const Case cases[] = {
      {platform::kCodePage1252, u"Taste drücken",
       "Taste dr\xFC"
       "cken"},
      {platform::kCodePageUtf8, u"Taste drücken",
       "Taste dr\xC3\xBC"
       "cken"},
      {platform::kCodePage1252, u"a\r\nb", "a\r\nb"},
      {platform::kCodePage1252, u"Łódź",
       "L\xF3"
       "dz"},
      {platform::kCodePage1252, u"Ж", "?"},
      {platform::kCodePageUtf8, u"Ж", "\xD0\x96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FakeConsole std_console;
    std_console.code_page = c.code_page;
    Console console(std_console);
    console.Write(c.text);
    EXPECT_EQ(std_console.writes, std::vector<std::string>{c.expected});
  }
}

TEST(ConsoleTest, ChoosesTheCodePageOnceAtTheFirstWrite) {
  FakeConsole std_console;
  std_console.code_page = platform::kCodePageUtf8;
  Console console(std_console);
  EXPECT_EQ(std_console.code_page_queries, 0);
  console.Write(u"ü");
  // Changing the fake's code page after the first write has no effect: the second write still
  // gives UTF-8 bytes and the query count stays at 1.
  std_console.code_page = platform::kCodePage1252;
  console.WriteLine(u"ü");
  EXPECT_EQ(std_console.code_page_queries, 1);
  EXPECT_EQ(std_console.writes, (std::vector<std::string>{"\xC3\xBC", "\xC3\xBC\r\n"}));
}

// WriteLine does not swallow a channel failure; it throws instead of returning.
TEST(ConsoleTest, FailedWriteRaisesInOutError) {
  FakeConsole std_console;
  std_console.fail_writes = true;
  Console console(std_console);
  EXPECT_THROW(console.WriteLine(u"x"), base::InOutError);
}

TEST(ConsoleTest, MeasuresTheWindowAtStartUp) {
  struct Case {
    const char* name;
    std::optional<platform::ScreenBufferInfo> info;
    bool no_window;
    std::int16_t height;
  };
  // buffer width, height; left, top, right, bottom (0-based); largest window width, height
  const Case cases[] = {
      {"25 rows of 9001", platform::ScreenBufferInfo{80, 9001, 0, 8976, 79, 9000, 80, 60}, false,
       25},
      {"scrolled sideways", platform::ScreenBufferInfo{200, 300, 10, 0, 49, 29, 120, 60}, false,
       30},
      {"one cell", platform::ScreenBufferInfo{1, 1, 0, 0, 0, 0, 1, 1}, false, 1},
      {"not a console", std::nullopt, true, 0},
      {"no width", platform::ScreenBufferInfo{80, 25, 0, 0, 79, 24, 0, 25}, true, 0},
      {"negative height", platform::ScreenBufferInfo{80, 25, 0, 0, 79, 24, 80, -1}, true, 0},
  };
  // Height is bottom minus top plus one: rows 8976 to 9000 give 25, and rows 0 to 29 give 30
  // whatever the sideways scroll. No buffer info, a largest window width of 0 or a negative
  // largest height each count as no window, with height 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole std_console;
    std_console.info = c.info;
    Console console(std_console);
    EXPECT_EQ(console.NoConsoleWindow(), c.no_window);
    EXPECT_EQ(console.WindowHeight(), c.height);
  }
}

// Construction alone sets both processed modes; SetRawOutput(true) then turns processed output
// off.
TEST(ConsoleTest, StartUpTurnsProcessingOnAndTheSwitchesChangeIt) {
  FakeConsole std_console;
  Console console(std_console);
  EXPECT_EQ(std_console.processed_output, true);
  EXPECT_EQ(std_console.processed_input, true);
  console.SetRawOutput(true);
  console.SetProcessedInput(false);
  EXPECT_EQ(std_console.processed_output, false);
  EXPECT_EQ(std_console.processed_input, false);
}

TEST(ConsoleTest, ReadKeyReturnsTheConsolesKey) {
  FakeConsole std_console;
  std_console.key = u'\r';
  Console console(std_console);
  EXPECT_EQ(console.ReadKey(), u'\r');
}

TEST(ConsoleTest, BannerNamesProgramVersionBuildHolderAndContacts) {
  FakeConsole std_console;
  Console console(std_console);
  console.WriteBanner(u"2019", u"V1.01");

  // The program name is the last path component of the module file: it holds no separator, and the
  // module path ends with it.
  const std::u16string module = platform::ModuleFileName();
  const std::u16string program = console.ProgramFileName();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.find_first_of(platform::PathSeparators()), std::u16string::npos);
  EXPECT_EQ(module.substr(module.size() - program.size()), program);

  const std::u16string_view tag = BannerBuildTag();
  // The tag is "Build " followed by exactly eight digits.
  ASSERT_EQ(tag.size(), 14u);
  EXPECT_EQ(tag.substr(0, 6), u"Build ");
  for (const char16_t digit : tag.substr(6)) EXPECT_TRUE(digit >= u'0' && digit <= u'9');

  // The expected first line encodes name and tag in code page 1252, with the version between them
  // and the tag in parentheses, ended by CR LF.
  std::string first = platform::EncodeText(platform::kCodePage1252, program);
  first += " V1.01 (";
  first += platform::EncodeText(platform::kCodePage1252, tag);
  first += ")\r\n";
  EXPECT_EQ(std_console.writes,
            (std::vector<std::string>{
                first, "(c) Pgn2Dots-Projekt 2019\r\n",
                "    E-Mail: pgn2dots@example.org, Internet: https://pgn2dots.example.org\r\n"}));
}

// The beep goes to the channel's own sound call, not as a character in the output.
TEST(ConsoleTest, BeepSoundsAndWritesNothing) {
  FakeConsole std_console;
  Console console(std_console);
  console.Beep();
  EXPECT_EQ(std_console.beeps, 1);
  EXPECT_TRUE(std_console.writes.empty());
}

}  // namespace
}  // namespace pgn2dots::support
