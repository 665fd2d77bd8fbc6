/*
 * Checks KvKonsole against a FakeConsole that records each write, beep, code-page query and mode
 * flag. Text goes out encoded in the console's code page, which is queried once, at the first
 * write, and then kept. The window is measured when KvKonsole is built, and construction also
 * turns processed input and output on. A failed write raises base::InOutError. The environment
 * variable PGN2DOTS_BEEP_TRACE decides whether a beep also leaves a mark among the writes.
 */
#include "support/kv_konsole.h"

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

/// Sets an environment variable for the life of the object and removes it afterwards.
class ScopedEnvironment {
 public:
  // The name pointer is kept, not copied, so the string must outlive the object; the literals used
  // here do. The third argument 1 lets setenv replace a value that is already set.
  ScopedEnvironment(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedEnvironment() { unsetenv(name_); }

 private:
  const char* name_;
};

// An empty Write reaches the console as no call at all, while an empty WriteLn still makes one
// write holding only CR LF.
TEST(KvKonsoleTest, WriteLnOfEmptyTextIsExactlyCrLfAndWriteOfEmptyTextWritesNothing) {
  FakeConsole console;
  KvKonsole konsole(console);
  konsole.WriteKonsole(u"");
  EXPECT_TRUE(console.writes.empty());
  konsole.WriteLnKonsole(u"");
  EXPECT_EQ(console.writes, std::vector<std::string>{"\r\n"});
}

// WriteLn joins the text and its CR LF into a single write, so "OK.\r\n" is one element of writes,
// not two.
TEST(KvKonsoleTest, WriteLnIsOneWriteOfTextAndLineEnd) {
  FakeConsole console;
  KvKonsole konsole(console);
  konsole.WriteKonsole(u"Lade \"x.pgn\"...");
  konsole.WriteLnKonsole(u"OK.");
  EXPECT_EQ(console.writes, (std::vector<std::string>{"Lade \"x.pgn\"...", "OK.\r\n"}));
}

TEST(KvKonsoleTest, EncodesTextInTheChannelsCodePage) {
  struct Case {
    std::uint32_t code_page;
    std::u16string text;
    std::string expected;
  };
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
  // Letters that code page 1252 lacks come out as plain letters or as "?", as the expected bytes
  // show, while UTF-8 keeps every letter; CR LF passes through unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FakeConsole console;
    console.code_page = c.code_page;
    KvKonsole konsole(console);
    konsole.WriteKonsole(c.text);
    EXPECT_EQ(console.writes, std::vector<std::string>{c.expected});
  }
}

// No query happens at construction. The page read at the first write stays in force, so the second
// "ü" is still two UTF-8 bytes after the console switches to 1252.
TEST(KvKonsoleTest, ChoosesTheCodePageOnceAtTheFirstWrite) {
  FakeConsole console;
  console.code_page = platform::kCodePageUtf8;
  KvKonsole konsole(console);
  EXPECT_EQ(console.code_page_queries, 0);
  konsole.WriteKonsole(u"ü");
  console.code_page = platform::kCodePage1252;
  konsole.WriteLnKonsole(u"ü");
  EXPECT_EQ(console.code_page_queries, 1);
  EXPECT_EQ(console.writes, (std::vector<std::string>{"\xC3\xBC", "\xC3\xBC\r\n"}));
}

TEST(KvKonsoleTest, FailedWriteRaisesInOutError) {
  FakeConsole console;
  console.fail_writes = true;
  KvKonsole konsole(console);
  EXPECT_THROW(konsole.WriteLnKonsole(u"x"), base::InOutError);
}

TEST(KvKonsoleTest, MeasuresTheWindowAtStartUp) {
  struct Case {
    const char* name;
    std::optional<platform::ScreenBufferInfo> info;
    bool no_window;
    std::int16_t width;
    std::int16_t height;
  };
  // buffer width, height; left, top, right, bottom (0-based); largest window width, height
  const Case cases[] = {
      {"25 rows of 9001", platform::ScreenBufferInfo{80, 9001, 0, 8976, 79, 9000, 80, 60}, false,
       80, 25},
      {"scrolled sideways", platform::ScreenBufferInfo{200, 300, 10, 0, 49, 29, 120, 60}, false, 40,
       30},
      {"one cell", platform::ScreenBufferInfo{1, 1, 0, 0, 0, 0, 1, 1}, false, 1, 1},
      {"not a console", std::nullopt, true, 0, 0},
      {"no width", platform::ScreenBufferInfo{80, 25, 0, 0, 79, 24, 0, 25}, true, 0, 0},
      {"negative height", platform::ScreenBufferInfo{80, 25, 0, 0, 79, 24, 80, -1}, true, 0, 0},
  };
  // Width and height count the visible cells inclusively: 79 - 0 + 1 = 80 and 9000 - 8976 + 1 =
  // 25; when scrolled sideways, 49 - 10 + 1 = 40 and 29 - 0 + 1 = 30. Missing info, a zero largest
  // width or a negative largest height all mean no window and report 0 by 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    console.info = c.info;
    KvKonsole konsole(console);
    EXPECT_EQ(konsole.NoKonsoleWindow(), c.no_window);
    EXPECT_EQ(konsole.WindowWidth(), c.width);
    EXPECT_EQ(konsole.WindowHeight(), c.height);
  }
}

TEST(KvKonsoleTest, StartUpTurnsProcessingOnAndTheSwitchesChangeIt) {
  FakeConsole console;
  KvKonsole konsole(console);
  EXPECT_EQ(console.processed_output, true);
  EXPECT_EQ(console.processed_input, true);
  // True for raw output switches processed output off, while false for processed input switches
  // input processing off.
  konsole.SetRawOutput(true);
  konsole.SetProcessedInput(false);
  EXPECT_EQ(console.processed_output, false);
  EXPECT_EQ(console.processed_input, false);
}

TEST(KvKonsoleTest, ReadKeyReturnsTheConsolesKey) {
  FakeConsole console;
  console.key = u'\r';
  KvKonsole konsole(console);
  EXPECT_EQ(konsole.ReadKey(), u'\r');
}

TEST(KvKonsoleTest, BannerNamesProgramVersionBuildHolderAndContacts) {
  FakeConsole console;
  KvKonsole konsole(console);
  konsole.WriteBanner(u"2019", u"V1.01");

  const std::u16string module = platform::ModuleFileName();
  const std::u16string program = konsole.ProgramFileName();
  ASSERT_FALSE(program.empty());
  // The program name is the last path component of the module's file name, so it holds no
  // separator and ends the module path.
  EXPECT_EQ(program.find_first_of(platform::PathSeparators()), std::u16string::npos);
  EXPECT_EQ(module.substr(module.size() - program.size()), program);

  const std::u16string_view tag = BannerBuildTag();
  // "Build " plus eight digits gives the fourteen characters.
  ASSERT_EQ(tag.size(), 14u);
  EXPECT_EQ(tag.substr(0, 6), u"Build ");
  for (const char16_t digit : tag.substr(6)) EXPECT_TRUE(digit >= u'0' && digit <= u'9');

  std::string first = platform::EncodeText(platform::kCodePage1252, program);
  first += " V1.01 (";
  first += platform::EncodeText(platform::kCodePage1252, tag);
  first += ")\r\n";
  EXPECT_EQ(console.writes,
            (std::vector<std::string>{
                first, "(c) Pgn2Dots-Projekt 2019\r\n",
                "    E-Mail: pgn2dots@example.org, Internet: https://pgn2dots.example.org\r\n"}));
}

TEST(KvKonsoleTest, BeepSoundsAndWritesNothingWithoutTrace) {
  // Clearing the variable first keeps a value inherited from the environment from turning the
  // trace on.
  unsetenv("PGN2DOTS_BEEP_TRACE");
  FakeConsole console;
  KvKonsole konsole(console);
  konsole.Beep();
  EXPECT_EQ(console.beeps, 1);
  EXPECT_TRUE(console.writes.empty());
}

TEST(KvKonsoleTest, BeepTraceMarksTheBeepsPlaceInTheOutput) {
  const ScopedEnvironment trace("PGN2DOTS_BEEP_TRACE", "1");
  FakeConsole console;
  KvKonsole konsole(console);
  konsole.WriteKonsole(u"Lade...");
  konsole.Beep();
  konsole.WriteLnKonsole(u"Fehler!");
  EXPECT_EQ(console.beeps, 1);
  // With the trace on, the beep is counted and also written as "\a" between the writes around it.
  EXPECT_EQ(console.writes, (std::vector<std::string>{"Lade...", "\a", "Fehler!\r\n"}));
}

}  // namespace
}  // namespace pgn2dots::support
