#include "app/help_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "fake_console.h"
#include "platform/platform.h"
#include "support/console.h"

namespace pgn2dots::app {
namespace {

constexpr std::string_view kKey = fakes::FakeConsole::kKey;
constexpr std::string_view kBeep = fakes::FakeConsole::kBeep;
constexpr std::string_view kPrompt = "Taste drücken zum Fortsetzen...";

using fakes::FakeConsole;

/// A console whose window shows `rows` rows (none when 0 or less), writing UTF-8.
FakeConsole ConsoleWithRows(int rows) {
  FakeConsole std_console;
  std_console.info = FakeConsole::Window(rows);
  std_console.code_page = platform::kCodePageUtf8;
  return std_console;
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  base::AppendUtf8(text, out);
  return out;
}

/// The switches as the platform writes them: "/U" on Windows, "-u" on POSIX.
struct Switches {
  std::string help, help_h, unicode, brf, width, lines, width_32, lines_27;
};

Switches PlatformSwitches() {
  if (platform::kSwitchCharacter == u'/') {
    return {"/?", "/H", "/U", "/B", "/W", "/L", "/W:32", "/L:27"};
  }
  return {"-?", "-h", "-u", "-b", "-w", "-l", "-w 32", "-l 27"};
}

/// The fifteen help lines for a program of this name, with the switches of this platform.
std::vector<std::string> HelpLines(const std::string& program, const Switches& s) {
  return {
      "Es wird eine Schachdatei (.PGN) in Braille-Schachschrift umgewandelt.",
      "",
      "Syntax: " + program + " <Indatei> [<Outdatei>] [" + s.unicode + "|" + s.brf + "] [" +
          s.help + "|" + s.help_h + "]",
      "",
      "Indatei     =  Einzulesende Schachdatei (.PGN).",
      "Outdatei    =  Zu erstellender Dateiname (ohne Angabe: Indatei mit .txt).",
      "Mehrere Indateien, Ordner oder *.pgn: jede wird neben sich umgewandelt.",
      s.help + " oder " + s.help_h + "  =  Zeigt diese Hilfe.",
      s.unicode + "          =  Braille-Zellen als Unicode-Braille (UTF-8).",
      s.brf + "          =  BRF für Prägedrucker: 40 Zellen, 25 Zeilen (.brf).",
      s.width + "          =  BRF-Zeilenbreite: " + s.width_32 + " (20 bis 200 Zellen).",
      s.lines + "          =  BRF-Seitenlänge: " + s.lines_27 + " (10 bis 200, 0 = ohne Seiten).",
      "",
      "Beispiel: " + program + " Test.pgn Test.txt",
      "",
  };
}

std::vector<std::string> HelpLines(const std::string& program) {
  return HelpLines(program, PlatformSwitches());
}

// The POSIX build writes its switches with "-" and small letters; the help line of each switch
// says it so, and so does the syntax line. No line is wider than a console of 80 columns.
TEST(HelpScreenTest, NamesTheSwitchesAsThePlatformWritesThem) {
  FakeConsole std_console = ConsoleWithRows(0);
  support::Console console(std_console);
  std_console.transcript.clear();
  ShowHelp(console, false);
  if (platform::kSwitchCharacter == u'-') {
    EXPECT_NE(std_console.transcript.find("[-u|-b] [-?|-h]"), std::string::npos);
    EXPECT_EQ(std_console.transcript.find("/U"), std::string::npos);
    EXPECT_EQ(std_console.transcript.find("/B"), std::string::npos);
  }
  for (const std::string& line :
       HelpLines("Pgn2Dots.exe", {"/?", "/H", "/U", "/B", "/W", "/L", "/W:32", "/L:27"})) {
    EXPECT_LT(base::DecodeUtf8(line).size(), 80u) << line;  // characters, not bytes
  }
}

/// The transcript of the help screen with a prompt before each of the given lines (1-based).
std::string ExpectedTranscript(const std::string& program, const std::set<int>& prompts,
                               bool beep) {
  std::string want(beep ? kBeep : "");
  const std::vector<std::string> lines = HelpLines(program);
  for (int k = 1; k <= static_cast<int>(lines.size()); ++k) {
    if (prompts.count(k) != 0) {
      want.append(kPrompt).append(kKey).append("\r\n");
    }
    want.append(lines[static_cast<std::size_t>(k) - 1]).append("\r\n");
  }
  return want;
}

struct PagingCase {
  int rows;
  std::set<int> prompts;  // the help lines that a prompt comes before
};

TEST(HelpScreenTest, PromptsWhereTheWindowIsFull) {
  const PagingCase cases[] = {
      {40, {}},
      {22, {}},
      {21, {15}},
      {20, {14}},
      {19, {13}},
      {18, {12}},
      {17, {11}},
      {16, {10}},
      {15, {9}},
      {14, {8}},
      {13, {7}},
      {12, {6, 15}},
      {11, {5, 13}},
      {10, {4, 11}},
      {9, {3, 9, 15}},
      {8, {2, 7, 12}},
      {7, {1, 5, 9, 13}},
      {6, {1, 4, 7, 10, 13}},
      {5, {1, 3, 5, 7, 9, 11, 13, 15}},
      {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };

  for (const PagingCase& c : cases) {
    SCOPED_TRACE("window rows " + std::to_string(c.rows));
    FakeConsole std_console = ConsoleWithRows(c.rows);
    support::Console console(std_console);
    ASSERT_FALSE(console.NoConsoleWindow());
    ASSERT_EQ(console.WindowHeight(), c.rows);
    std_console.transcript.clear();
    ShowHelp(console, false);
    EXPECT_EQ(std_console.transcript,
              ExpectedTranscript(Utf8(console.ProgramFileName()), c.prompts, false));
  }
}

TEST(HelpScreenTest, WithoutAConsoleWindowNeverPrompts) {
  FakeConsole std_console = ConsoleWithRows(0);
  support::Console console(std_console);
  ASSERT_TRUE(console.NoConsoleWindow());
  std_console.transcript.clear();
  ShowHelp(console, false);
  EXPECT_EQ(std_console.transcript, ExpectedTranscript(Utf8(console.ProgramFileName()), {}, false));
}

TEST(HelpScreenTest, BeepsOnceBeforeTheFirstLineWhenAsked) {
  for (int rows : {0, 25, 9}) {
    SCOPED_TRACE("window rows " + std::to_string(rows));
    FakeConsole std_console = ConsoleWithRows(rows);
    support::Console console(std_console);
    const std::set<int> prompts = rows == 9 ? std::set<int>{3, 9, 15} : std::set<int>{};
    std_console.transcript.clear();
    ShowHelp(console, true);
    EXPECT_EQ(std_console.transcript,
              ExpectedTranscript(Utf8(console.ProgramFileName()), prompts, true));
  }
}

TEST(HelpScreenTest, EachCallStartsItsCountAfresh) {
  FakeConsole std_console = ConsoleWithRows(9);
  support::Console console(std_console);
  const std::string one = ExpectedTranscript(Utf8(console.ProgramFileName()), {3, 9, 15}, false);
  std_console.transcript.clear();
  ShowHelp(console, false);
  ShowHelp(console, false);
  EXPECT_EQ(std_console.transcript, one + one);
}

// A text holding CR LF pairs stands for one console line more than it has pairs.
TEST(HelpPagerTest, CountsEveryLineOfAMultiLineText) {
  struct Case {
    std::u16string_view first;  // written at counter 4 in a window of 10 rows (prompt at 8)
    bool prompt_before_second;  // whether "x" then overflows
    bool prompt_before_first;
  };
  const Case cases[] = {
      {u"one", false, false},              // 5, then 6
      {u"a\r\nb", false, false},           // 6, then 7
      {u"a\r\nb\r\nc", true, false},       // 7, then 8
      {u"a\r\n\r\n", true, false},         // 7, then 8
      {u"\r\r\n\n", false, false},         // one pair: 6, then 7
      {u"a\nb\rc", false, false},          // a lone LF or CR is no line end: 5, then 6
      {u"1\r\n2\r\n3\r\n4", false, true},  // 8: prompt, counter 4, then 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.first));
    FakeConsole std_console = ConsoleWithRows(10);
    support::Console console(std_console);
    std_console.transcript.clear();
    HelpPager pager(console);
    pager.WriteHelpLine(c.first);
    pager.WriteHelpLine(u"x");
    std::string prompt = std::string(kPrompt) + std::string(kKey) + "\r\n";
    std::string want = (c.prompt_before_first ? prompt : "") + Utf8(c.first) + "\r\n" +
                       (c.prompt_before_second ? prompt : "") + "x\r\n";
    EXPECT_EQ(std_console.transcript, want);
  }
}

}  // namespace
}  // namespace pgn2dots::app
