#include "app/check_command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "fake_console.h"
#include "fake_process_arguments.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "support/console.h"

namespace pgn2dots::app {
namespace {

TEST(WithDefaultExtensionTest, AppendsOnlyWhereTheNameHasNoExtension) {
  struct Case {
    std::u16string_view name, want;
  };
  const Case cases[] = {
      {u"partie", u"partie.pgn"},
      {u"partie.", u"partie."},
      {u"partie.dat", u"partie.dat"},
      {u"partie.pgn", u"partie.pgn"},
      {u"x.tar.gz", u"x.tar.gz"},
      {u".pgn", u".pgn"},
      {u"", u".pgn"},
  };
  for (const Case& c : cases) {
    std::string trace;
    base::AppendUtf8(c.name, trace);
    SCOPED_TRACE(trace);
    EXPECT_EQ(WithDefaultExtension(c.name, u".pgn"), c.want);
  }
}

// Behind every path separator of the platform ("/" on POSIX, "\" and ":" on Windows) the
// extension is looked for afresh.
TEST(WithDefaultExtensionTest, LooksBehindTheLastPathSeparator) {
  for (char16_t separator : platform::PathSeparators()) {
    const std::u16string folder = std::u16string(u"daten.alt") + separator;
    SCOPED_TRACE(static_cast<int>(separator));
    EXPECT_EQ(WithDefaultExtension(folder + u"partie", u".txt"), folder + u"partie.txt");
    EXPECT_EQ(WithDefaultExtension(folder + u"partie.", u".txt"), folder + u"partie.");
    EXPECT_EQ(WithDefaultExtension(folder + u"p.brl", u".txt"), folder + u"p.brl");
    EXPECT_EQ(WithDefaultExtension(folder, u".txt"), folder + u".txt");
  }
}

namespace fs = std::filesystem;

using fakes::FakeProcessArguments;

/// The check on the POSIX command line, in a fresh folder that is the current directory.
class PosixCheckCommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::kWindowsCommandLine) GTEST_SKIP() << "POSIX command line only";
    folder_.emplace("pgn2dots-check-command-line-");
  }
  void TearDown() override { folder_.reset(); }

  /// A file of the folder under its name's bytes.
  static void Create(const std::string& name) { std::ofstream(name, std::ios::binary) << "x"; }

  struct Outcome {
    bool accepted = false;
    std::u16string input_name, output_name;
    bool output_derived = false;              // the program named the output
    std::vector<std::u16string> batch_names;  // the batch form's names; empty otherwise
    std::string last_line;  // UTF-8, without its CR LF; empty when nothing was written
    int beeps = 0;
    writer::BrfSize brf_size;
  };

  /// Runs the check over these arguments (the program's name comes first).
  /// `own_window`: in a console window of its own, as when started by a drop in Explorer.
  static Outcome Check(const std::vector<std::string>& arguments, bool own_window = false) {
    std::vector<std::string> words = {"pgn2dots"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const FakeProcessArguments process(words);
    fakes::FakeConsole std_console;
    std_console.own_window = own_window;
    std_console.code_page = platform::kCodePageUtf8;
    support::Console console(std_console);
    RunContext run{console, {}, {}};
    Outcome outcome;
    outcome.accepted = CheckCommandLine(run, ReadCommandLine());
    outcome.input_name = run.input_name;
    outcome.output_name = run.output_name;
    outcome.output_derived = run.output_derived;
    outcome.brf_size = run.brf_size;
    outcome.batch_names = run.batch_names;
    // The text between the last two line ends: each message is one line.
    const std::string& text = std_console.transcript;
    if (text.size() >= 2) {
      const std::size_t end = text.size() - 2;
      const std::size_t start = text.rfind("\r\n", end - 1);
      outcome.last_line = text.substr(start == std::string::npos ? 0 : start + 2,
                                      end - (start == std::string::npos ? 0 : start + 2));
    }
    outcome.beeps = std_console.beeps;
    return outcome;
  }

  std::optional<test_support::ScratchFolder> folder_;
};

// Each argument is one name as the shell gave it: "|" and blanks belong to it.
TEST_F(PosixCheckCommandLineTest, EveryArgumentIsOneNameAsItIs) {
  Create("a|b.pgn");
  Create(" x.pgn");
  struct Case {
    std::vector<std::string> arguments;
    std::u16string input_name, output_name;
  };
  const Case cases[] = {
      {{"a|b.pgn", " x.txt"}, u"a|b.pgn", u" x.txt"},
      {{" x", "y "}, u" x.pgn", u"y .txt"},
      {{"", " x.pgn", "", "a|b", ""}, u" x.pgn", u"a|b.txt"},
      {{"a|b.pgn", " "}, u"a|b.pgn", u" .txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + "," + c.arguments.back());
    const Outcome outcome = Check(c.arguments);
    EXPECT_TRUE(outcome.accepted) << outcome.last_line;
    EXPECT_EQ(outcome.input_name, c.input_name);
    EXPECT_EQ(outcome.output_name, c.output_name);
    EXPECT_EQ(outcome.beeps, 0);
  }
}

TEST_F(PosixCheckCommandLineTest, SwitchesAmongNames) {
  Create("a.pgn");
  const std::string no_name = "Es muss mindestens eine Indatei angegeben werden!";
  const auto missing = [](const std::string& name) {
    return std::string(fakes::FakeConsole::kBeep) + "Die Indatei \"" + name + "\" existiert nicht!";
  };
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // the last line: empty for the help screen alone, without a beep
  };
  const Case cases[] = {
      {{"a.pgn", "-h", "b.txt"}, ""},
      {{"a.pgn", "b.txt", "/?"}, ""},
      {{"/h "}, ""},
      {{"-h "}, ""},
      {{"a.pgn", "b.txt", "-x"}, "Der Parameter \"-X\" existiert nicht!"},
      // No switch: a name that holds one, or begins with a blank, is the one input name.
      {{"a.pgn|-h"}, missing("a.pgn|-h")},
      {{" -h"}, missing(" -h.pgn")},
      {{"/hilfe"}, missing("/hilfe.pgn")},
      {{}, no_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front() + "," + c.arguments.back());
    const Outcome outcome = Check(c.arguments);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.beeps, c.message.empty() ? 0 : 1);
    EXPECT_EQ(outcome.last_line, c.message);
  }
  const Outcome blank_dash = Check({"a.pgn", " -h"});
  EXPECT_TRUE(blank_dash.accepted) << blank_dash.last_line;
  EXPECT_EQ(blank_dash.output_name, u" -h.txt");
}

// The size of a BRF page: "-w N" and "-l N" (or "--width N", "--lines N") with "-b"; a value out
// of range, a size without BRF and two Braille outputs are refused after the help screen.
TEST_F(PosixCheckCommandLineTest, BrfSizeSwitches) {
  Create("a.pgn");
  struct Case {
    std::vector<std::string> arguments;
    std::size_t line_cells, page_lines;
    std::string message;  // the last line when refused
  };
  const auto wrong_width = [](const std::string& value) {
    return "Die Zeilenbreite -w " + value + " geht nicht: erlaubt sind 20 bis 200 Zellen.";
  };
  const auto wrong_lines = [](const std::string& value) {
    return "Die Seitenlänge -l" + value +
           " geht nicht: erlaubt sind 10 bis 200 Zeilen, 0 für keine Seiten.";
  };
  const Case cases[] = {
      {{"-b", "a.pgn"}, 40, 25, ""},
      {{"-b", "-w", "32", "-l", "27", "a.pgn"}, 32, 27, ""},
      {{"a.pgn", "--width", "200", "--lines", "10", "--brf"}, 200, 10, ""},
      {{"-b", "-w", "20", "-l", "0", "a.pgn"}, 20, 0, ""},
      {{"-b", "-l", "200", "a.pgn"}, 40, 200, ""},
      {{"-b", "-w", "19", "a.pgn"}, 0, 0, wrong_width("19")},
      {{"-b", "-w", "201", "a.pgn"}, 0, 0, wrong_width("201")},
      {{"-b", "-w", "0040", "a.pgn"}, 0, 0, wrong_width("0040")},
      {{"-b", "-w", "x", "a.pgn"}, 0, 0, wrong_width("x")},
      {{"-b", "-l", "9", "a.pgn"}, 0, 0, wrong_lines(" 9")},
      {{"-b", "-l", "-1", "a.pgn"}, 0, 0, wrong_lines(" -1")},
      {{"-b", "a.pgn", "-l"}, 0, 0, wrong_lines("")},
      {{"-w", "32", "a.pgn"}, 0, 0, "Der Parameter -w gilt nur für BRF (-b)."},
      {{"-u", "-l", "30", "a.pgn"}, 0, 0, "Der Parameter -l gilt nur für BRF (-b)."},
      {{"-u", "a.pgn", "-b"},
       0,
       0,
       "Es darf nur eine der Braille-Ausgaben -u und -b angegeben werden."},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& argument : c.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    const Outcome outcome = Check(c.arguments);
    EXPECT_EQ(outcome.accepted, c.message.empty());
    EXPECT_EQ(outcome.last_line, c.message);
    if (outcome.accepted) {
      EXPECT_EQ(outcome.brf_size.line_cells, c.line_cells);
      EXPECT_EQ(outcome.brf_size.page_lines, c.page_lines);
    } else {
      EXPECT_EQ(outcome.beeps, 1);  // the help screen's
    }
  }
}

// One name, as when a file is dropped on the program: the output goes beside the input, with
// ".txt" for its extension; every check runs as with two names.
TEST_F(PosixCheckCommandLineTest, OneNameGivesTheOutputBesideTheInput) {
  Create("partie.pgn");
  Create("partie.alt");
  Create("notiz.txt");
  fs::create_directory("daten.v2");
  Create("daten.v2/spiel.pgn");
  const std::string same = std::string(fakes::FakeConsole::kBeep) +
                           "In- und Outdatei dürfen nicht denselben Namen haben!";
  struct Case {
    std::string argument;
    std::u16string input_name, output_name;
    std::string message;  // the last line when refused
  };
  const Case cases[] = {
      {"partie.pgn", u"partie.pgn", u"partie.txt", ""},
      {"partie", u"partie.pgn", u"partie.txt", ""},
      {"partie.alt", u"partie.alt", u"partie.txt", ""},
      {"daten.v2/spiel", u"daten.v2/spiel.pgn", u"daten.v2/spiel.txt", ""},
      {"notiz.txt", u"notiz.txt", u"notiz.txt", same},
      // The program named the output: a link or a pipe at that name is never written.
      {"verlinkt.pgn", u"verlinkt.pgn", u"verlinkt.txt",
       std::string(fakes::FakeConsole::kBeep) +
           "Die Outdatei \"verlinkt.txt\" ist ein symbolischer Link: sie wird nicht geschrieben!"},
      {"rohr.pgn", u"rohr.pgn", u"rohr.txt",
       std::string(fakes::FakeConsole::kBeep) +
           "Die Outdatei \"rohr.txt\" ist ein Gerät oder eine Pipe: sie wird nicht geschrieben!"},
  };
  Create("verlinkt.pgn");
  fs::create_symlink("notiz.txt", "verlinkt.txt");
  Create("rohr.pgn");
  ASSERT_EQ(mkfifo("rohr.txt", 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const Outcome outcome = Check({c.argument});
    EXPECT_EQ(outcome.accepted, c.message.empty()) << outcome.last_line;
    EXPECT_EQ(outcome.last_line, c.message);
    EXPECT_EQ(outcome.input_name, c.input_name);
    EXPECT_EQ(outcome.output_name, c.output_name);
    EXPECT_TRUE(outcome.output_derived);
  }
  // A name the user typed keeps its rules: a link is followed.
  const Outcome typed = Check({"partie.pgn", "verlinkt.txt"});
  EXPECT_TRUE(typed.accepted) << typed.last_line;
  EXPECT_FALSE(typed.output_derived);
}

// An output that is a folder, or that ends with "/", means the input's name with the output's
// extension inside that folder, never a hidden "aus/.txt".
TEST_F(PosixCheckCommandLineTest, AFolderAsTheOutputTakesTheInputsName) {
  fs::create_directory("daten");
  Create("daten/partie.pgn");
  fs::create_directory("aus");
  struct Case {
    std::vector<std::string> arguments;
    std::u16string output_name;
  };
  const Case cases[] = {
      {{"daten/partie.pgn", "aus"}, u"aus/partie.txt"},
      {{"daten/partie", "aus/"}, u"aus/partie.txt"},
      {{"-b", "daten/partie.pgn", "aus"}, u"aus/partie.brf"},
      {{"daten/partie.pgn", "neu/"}, u"neu/partie.txt"},  // a folder not there: saving says so
      {{"daten/partie.pgn", "."}, u"./partie.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Outcome outcome = Check(c.arguments);
    EXPECT_TRUE(outcome.accepted) << outcome.last_line;
    EXPECT_EQ(outcome.output_name, c.output_name);
    EXPECT_TRUE(outcome.output_derived);
  }
}

// Started by a drop in Explorer (a console window of its own), two names are both inputs, also
// when the second is no chess file; from a console they stay input and output.
TEST_F(PosixCheckCommandLineTest, InAWindowOfItsOwnTwoNamesAreInputs) {
  Create("a.pgn");
  Create("Brief.docx");
  fs::create_directory("ordner");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"a.pgn", "Brief.docx"}, {"a.pgn", "ordner"}}) {
    SCOPED_TRACE(arguments.back());
    const Outcome dropped = Check(arguments, true);
    EXPECT_TRUE(dropped.accepted);
    EXPECT_EQ(dropped.batch_names.size(), 2U);
    const Outcome typed = Check(arguments, false);
    EXPECT_TRUE(typed.batch_names.empty());
  }
  // One name stays the one-name form.
  EXPECT_TRUE(Check({"a.pgn"}, true).batch_names.empty());
}

// Case counts in POSIX names: "g.txt" and "G.TXT" are two files, whether the second exists or
// not. One file under two names is still refused.
TEST_F(PosixCheckCommandLineTest, SameFileIsTheSamePathExactlyOrTheSameFile) {
  Create("g.txt");
  fs::create_hard_link("g.txt", "hart.txt");
  fs::create_symlink("g.txt", "weich.txt");
  fs::create_directory("sub");
  const std::string same = std::string(fakes::FakeConsole::kBeep) +
                           "In- und Outdatei dürfen nicht denselben Namen haben!";
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
  };
  const Case cases[] = {
      {{"g.txt", "G.TXT"}, true},         {{"g.txt", "g.TXT"}, true},
      {{"g.txt", "g.txt"}, false},        {{"g.txt", "./g.txt"}, false},
      {{"g.txt", "sub/../g.txt"}, false}, {{"g.txt", "hart.txt"}, false},
      {{"weich.txt", "g.txt"}, false},
  };
  for (const bool other_exists : {false, true}) {
    if (other_exists) Create("G.TXT");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.arguments.back() + (other_exists ? " (exists)" : ""));
      const Outcome outcome = Check(c.arguments);
      EXPECT_EQ(outcome.accepted, c.accepted);
      EXPECT_EQ(outcome.last_line, c.accepted ? "" : same);
    }
  }
}

// All names are inputs with three names or more, with two that both end with ".pgn" in any case,
// and with one that is a folder; the check leaves each to its turn. Otherwise one name and two
// names are checked as they always were.
TEST_F(PosixCheckCommandLineTest, TheBatchFormTakesAllNamesAsInputs) {
  Create("a.pgn");
  Create("b.pgn");
  fs::create_directory("daten");
  struct Case {
    std::vector<std::string> arguments;
    bool batch;
  };
  const Case cases[] = {
      {{"a.pgn", "b.pgn"}, true},
      {{"a.pgn", "neu.PGN"}, true},  // never an output: a missing input
      {{"A", "b.Pgn"}, true},        // the first as completed: "A.pgn"
      {{"a.pgn", "b.txt", "c.txt"}, true},
      {{"fehlt", "fehlt", "fehlt"}, true},
      {{"daten"}, true},
      {{"daten/"}, true},
      {{"-b", "daten"}, true},
      {{"a.pgn"}, false},
      {{"a"}, false},
      {{"a.pgn", "b.txt"}, false},
      {{"a.pgn", "b"}, false},
      {{"a.pgn", "-"}, false},
      {{"-", "b.txt"}, false},
      {{"a.pgn", "daten"}, false},  // two names, not both .pgn: input and output as before
      {{"*.pgn"}, false},           // POSIX: the shell expands; a name is taken as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + "," + c.arguments.back());
    const Outcome outcome = Check(c.arguments);
    if (c.batch) {
      EXPECT_TRUE(outcome.accepted) << outcome.last_line;
      std::vector<std::u16string> names;
      for (const std::string& argument : c.arguments) {
        if (argument != "-b") names.push_back(base::DecodeUtf8(argument));
      }
      EXPECT_EQ(outcome.batch_names, names);
      EXPECT_EQ(outcome.beeps, 0);
      EXPECT_EQ(outcome.last_line, "");
    } else {
      EXPECT_TRUE(outcome.batch_names.empty());
    }
  }
}

// No output whose name ends with ".pgn" in any case is written, nor one whose name leads to
// such a file.
TEST_F(PosixCheckCommandLineTest, AChessFileIsNeverAnOutput) {
  Create("a.alt");
  Create("b.pgn");
  fs::create_symlink("b.pgn", "link.txt");
  fs::create_symlink("link.txt", "link2.txt");
  const auto refused = [](const std::string& name) {
    return std::string(fakes::FakeConsole::kBeep) + "Die Outdatei \"" + name +
           "\" wäre eine Schachdatei (.pgn): sie wird nicht geschrieben!";
  };
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"a.alt", "b.pgn"}, refused("b.pgn")},
      {{"a.alt", "neu.PGN"}, refused("neu.PGN")},
      {{"a.alt", "link.txt"}, refused("link.txt")},
      {{"a.alt", "link2.txt"}, refused("link2.txt")},
      {{"a.alt", "b.pgn.txt"}, ""},
      {{"a.alt", "b.pgn."}, ""},  // another name on POSIX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Outcome outcome = Check(c.arguments);
    EXPECT_EQ(outcome.accepted, c.message.empty()) << outcome.last_line;
    EXPECT_EQ(outcome.last_line, c.message);
  }
}

TEST(IsChessFileNameTest, EndsWithPgnInAnyCase) {
  for (std::u16string_view name : {u"a.pgn", u"a.PGN", u"a.Pgn", u"d/a.pGn", u".pgn", u"x.b.pgn"}) {
    EXPECT_TRUE(IsChessFileName(name));
  }
  for (std::u16string_view name :
       {u"a.pgn.", u"a.pgnx", u"a.txt", u"pgn", u"a_pgn", u"", u"a.pg"}) {
    EXPECT_FALSE(IsChessFileName(name));
  }
}

// A name that is not valid in the locale's encoding reaches the file calls with its own bytes.
TEST_F(PosixCheckCommandLineTest, NamesThatAreNotValidInTheLocaleAreFound) {
  Create("m\xFCller.pgn");
  const Outcome outcome = Check({"m\xFCller", "m\xFCller"});
  EXPECT_TRUE(outcome.accepted) << outcome.last_line;
  const std::u16string stem =
      platform::AnsiCodePage() == platform::kCodePageUtf8 ? u"m\xDCFCller" : u"m\u00FCller";
  EXPECT_EQ(outcome.input_name, stem + u".pgn");
  EXPECT_EQ(outcome.output_name, stem + u".txt");

  // The console shows the byte as U+FFFD; in Windows-1252 every byte is a character of its own.
  const Outcome missing = Check({"n\xFC", "x"});
  EXPECT_FALSE(missing.accepted);
  EXPECT_EQ(missing.last_line, std::string(fakes::FakeConsole::kBeep) +
                                   (platform::AnsiCodePage() == platform::kCodePageUtf8
                                        ? "Die Indatei \"n\uFFFD.pgn\" existiert nicht!"
                                        : "Die Indatei \"n\u00FC.pgn\" existiert nicht!"));
}

}  // namespace
}  // namespace pgn2dots::app
