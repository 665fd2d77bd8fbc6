#include "app/check_command_line.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_names.h"
#include "app/file_names.h"
#include "app/help_screen.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/command_line.h"
#include "support/file_size.h"
#include "support/text_helpers.h"

namespace pgn2dots::app {

namespace {

/// How the switches of this platform's command line look.
struct SwitchRules {
  support::CharSet switch_characters;
  bool whole_arguments = false;
  std::vector<std::u16string_view> help;
  std::vector<std::u16string_view> unicode;  // Unicode Braille
  std::vector<std::u16string_view> brf;      // BRF for embossers
  std::vector<std::u16string_view> width;    // BRF: cells of a line, with a value
  std::vector<std::u16string_view> lines;    // BRF: lines of a page, with a value
  /// How the messages spell the switches of the output form and size, and what stands between
  /// a switch and its value.
  std::u16string_view shown_unicode, shown_brf, shown_width, shown_lines, value_separator;
};

/// On Windows every "/" starts a switch, and the command line is one text, split at "|" too. On
/// POSIX "/" separates directories and the shell hands over every name as it is, so each argument
/// is one entry: a switch when it begins with "-" ("my-games.pgn" is a file name), otherwise a
/// file name, "|" and blanks included.
SwitchRules PlatformSwitchRules() {
  static_assert(platform::kSwitchCharacter == (platform::kWindowsCommandLine ? u'/' : u'-'));
  if constexpr (platform::kWindowsCommandLine) {
    return {{platform::kSwitchCharacter},
            false,
            {u"/?", u"/H"},
            {u"/U"},
            {u"/B"},
            {u"/W"},
            {u"/L"},
            u"/U",
            u"/B",
            u"/W",
            u"/L",
            platform::kSwitchValueSeparator};
  } else {
    return {{platform::kSwitchCharacter},
            true,
            {u"-?", u"-H", u"--help"},
            {u"-U", u"--unicode"},
            {u"-B", u"--brf"},
            {u"-W", u"--width"},
            {u"-L", u"--lines"},
            u"-u",
            u"-b",
            u"-w",
            u"-l",
            platform::kSwitchValueSeparator};
  }
}

/// The parameter list the splitter sees. On POSIX the documented Windows help forms "/?", "/h"
/// and "/H" stand as whole arguments for "-?" and "-H"; any other "/" belongs to a file name.
std::vector<std::u16string> CommandLineEntries() {
  if constexpr (platform::kWindowsCommandLine) return support::SplitParameterText(u"");
  std::vector<std::u16string> entries = support::ProcessArguments();
  for (std::u16string& entry : entries) {
    if (entry.empty() || entry.front() != u'/') continue;
    // Blanks behind a switch do not count, as behind any other switch.
    const std::u16string_view trimmed = support::TrimBlanks(entry);
    if (trimmed == u"/?") {
      entry = u"-?";
    } else if (trimmed == u"/h" || trimmed == u"/H") {
      entry = u"-H";
    }
  }
  return entries;
}

/// Both names lead to the same file: the same full path, or (a hard link, a symbolic link, a ".."
/// detour through a link, a folder whose file system ignores case) the same existing file under
/// another name.
bool IsSameFile(std::u16string_view input_name, std::u16string_view output_name) {
  return ComparableFullPath(input_name) == ComparableFullPath(output_name) ||
         platform::IsSameExistingFile(input_name, output_name);
}

bool IsOneOf(const std::vector<std::u16string_view>& switches, std::u16string_view entry) {
  for (std::u16string_view name : switches) {
    if (entry == name) return true;
  }
  return false;
}

/// The value of a switch that takes one ("/W:40", "-W:40" from "-w 40"): the text behind the
/// ":", empty when none is given; nullopt when the entry is no such switch.
std::optional<std::u16string_view> SwitchValue(const std::vector<std::u16string_view>& switches,
                                               std::u16string_view entry) {
  for (std::u16string_view name : switches) {
    if (entry == name) return std::u16string_view();
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == u':') {
      return entry.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

/// A whole number from `low` to `high`, or 0 where `zero` allows it; nullopt for anything else.
std::optional<std::size_t> SizeValue(std::u16string_view text, std::size_t low, std::size_t high,
                                     bool zero) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  std::size_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if ((value == 0 && zero) || (value >= low && value <= high)) return value;
  return std::nullopt;
}

/// A name of the command line as the run takes it: "-" for standard input or output as it is, and
/// a device or a pipe as what it is (/dev/null, /dev/stdin, a FIFO) never get an extension; any
/// other name gets `extension` where it has none.
std::u16string CompletedName(std::u16string_view name, std::u16string_view extension) {
  const bool as_it_is = name == kStandardStream || platform::NamesStandardInput(name) ||
                        platform::NamesStandardOutput(name) || platform::IsSpecialFile(name);
  return WithDefaultExtension(name, as_it_is ? std::u16string_view() : extension);
}

}  // namespace

bool NamesFolder(std::u16string_view name) {
  return (!name.empty() &&
          platform::PathSeparators().find(name.back()) != std::u16string_view::npos) ||
         platform::IsFolder(name);
}

void ReportSameFile(support::Console& console) {
  console.Beep();
  console.WriteLine(u"In- und Outdatei dürfen nicht denselben Namen haben!");
}

std::u16string ComparableFullPath(std::u16string_view name) {
  std::u16string path = platform::FullPathName(name).value_or(u"");
  if (platform::FileNamesIgnoreCase()) {
    for (char16_t& c : path) c = platform::UpperCaseChar(c);
  }
  return path;
}

void ReportMissingInput(support::Console& console, std::u16string_view input_name) {
  console.Beep();
  console.WriteLine(support::FormatText(u"Die Indatei \"%s\" existiert nicht!", {input_name}));
}

support::CommandLine ReadCommandLine() {
  const SwitchRules rules = PlatformSwitchRules();
  std::vector<std::u16string_view> value_switches = rules.width;
  value_switches.insert(value_switches.end(), rules.lines.begin(), rules.lines.end());
  return support::CommandLine(CommandLineEntries(), rules.switch_characters, true,
                              rules.whole_arguments, value_switches);
}

bool WritesToStandardOutput(const support::CommandLine& params, bool own_window) {
  if (IsBatchForm(params, own_window)) return false;  // "-" is refused there
  return (params.NameCount() == 2 && (params.NameAt(2) == kStandardStream ||
                                      platform::NamesStandardOutput(params.NameAt(2)))) ||
         (params.NameCount() == 1 &&
          (params.NameAt(1) == kStandardStream || platform::NamesStandardInput(params.NameAt(1))));
}

std::optional<std::u16string> InputOnStandardHandle(const support::CommandLine& params,
                                                    bool own_window,
                                                    platform::StandardHandle handle) {
  const std::optional<platform::FileId> open = platform::IdentityOfStandardHandle(handle);
  if (!open) return std::nullopt;  // a terminal, a console, a pipe: never an input file
  std::vector<std::u16string> inputs;
  if (IsBatchForm(params, own_window)) {
    for (BatchInput& input : ExpandBatchNames(params.Names(), platform::kProgramExpandsWildcards)) {
      if (input.kind == BatchInput::Kind::kFile) inputs.push_back(std::move(input.name));
    }
  } else if (params.NameCount() >= 1) {
    const std::u16string input = CompletedName(params.NameAt(1), kInputExtension);
    if (input == kStandardStream || platform::NamesStandardInput(input)) {
      // "pgn2dots - - < a.pgn >> a.pgn": standard input is the file.
      const std::optional<platform::FileId> standard_input =
          platform::IdentityOfStandardHandle(platform::StandardHandle::kInput);
      if (standard_input && standard_input->IsSameFile(*open)) return input;
    } else {
      inputs.push_back(input);
    }
  }
  for (std::u16string& input : inputs) {
    const std::optional<platform::FileId> file = platform::IdentityOfFile(input);
    if (file && file->IsSameFile(*open)) return std::move(input);
  }
  return std::nullopt;
}

bool CheckCommandLine(RunContext& run, const support::CommandLine& params) {
  support::Console& console = run.console;
  const SwitchRules rules = PlatformSwitchRules();
  const auto refuse = [&console](std::u16string_view message) {
    ShowHelp(console, true);
    console.WriteLine(message);
    return false;
  };
  // The switches in turn: help ends the check; one switch may choose the output form, two more
  // the size of a BRF page.
  bool form_chosen = false;
  std::u16string_view size_switch;  // the first of the size switches given
  for (std::int32_t i = 1; i <= params.SwitchCount(); ++i) {
    const std::u16string entry = params.SwitchAt(i);
    if (IsOneOf(rules.help, entry)) {
      ShowHelp(console, false);
      run.help_asked = true;
      return false;
    }
    const bool unicode = IsOneOf(rules.unicode, entry);
    if (unicode || IsOneOf(rules.brf, entry)) {
      const writer::OutputForm form =
          unicode ? writer::OutputForm::kUnicodeBraille : writer::OutputForm::kBrf;
      if (form_chosen && form != run.form) {
        return refuse(support::FormatText(
            u"Es darf nur eine der Braille-Ausgaben %s und %s angegeben werden.",
            {rules.shown_unicode, rules.shown_brf}));
      }
      run.form = form;
      form_chosen = true;
      continue;
    }
    // The switch as it was typed, with its value: "-w 300", "/W:300".
    const auto typed = [&rules](std::u16string_view shown, std::u16string_view value) {
      std::u16string text(shown);
      if (!value.empty()) text.append(rules.value_separator).append(value);
      return text;
    };
    if (const auto width = SwitchValue(rules.width, entry)) {
      const auto cells =
          SizeValue(*width, writer::kMinBrfLineCells, writer::kMaxBrfLineCells, false);
      if (!cells) {
        return refuse(
            support::FormatText(u"Die Zeilenbreite %s geht nicht: erlaubt sind 20 bis 200 Zellen.",
                                {typed(rules.shown_width, *width)}));
      }
      run.brf_size.line_cells = *cells;
      if (size_switch.empty()) size_switch = rules.shown_width;
      continue;
    }
    if (const auto length = SwitchValue(rules.lines, entry)) {
      const auto lines =
          SizeValue(*length, writer::kMinBrfPageLines, writer::kMaxBrfPageLines, true);
      if (!lines) {
        return refuse(support::FormatText(
            u"Die Seitenlänge %s geht nicht: erlaubt sind 10 bis 200 Zeilen, 0 für keine Seiten.",
            {typed(rules.shown_lines, *length)}));
      }
      run.brf_size.page_lines = *lines;
      if (size_switch.empty()) size_switch = rules.shown_lines;
      continue;
    }
    return refuse(support::FormatText(u"Der Parameter \"%s\" existiert nicht!", {entry}));
  }
  if (!size_switch.empty() && run.form != writer::OutputForm::kBrf) {
    return refuse(support::FormatText(u"Der Parameter %s gilt nur für BRF (%s).",
                                      {size_switch, rules.shown_brf}));
  }
  if (params.NameCount() == 0) {
    ShowHelp(console, true);
    console.WriteLine(u"Es muss mindestens eine Indatei angegeben werden!");
    return false;
  }
  // Many files at once: each is checked when its turn comes.
  if (IsBatchForm(params, console.HasOwnConsoleWindow())) {
    run.batch_names = params.Names();
    return true;
  }
  run.input_name = CompletedName(params.NameAt(1), kInputExtension);
  if (params.NameCount() == 2 && NamesFolder(params.NameAt(2))) {
    // A folder as the output: the input's name with the output's extension, inside it.
    const std::u16string_view input = run.input_name;
    run.output_name = InFolder(params.NameAt(2), WithExtension(input.substr(LastPartStart(input)),
                                                               OutputExtension(run.form)));
    run.output_derived = true;
  } else if (params.NameCount() == 2) {
    run.output_name = CompletedName(params.NameAt(2), OutputExtension(run.form));
  } else if (run.input_name == kStandardStream || platform::NamesStandardInput(run.input_name)) {
    run.output_name = std::u16string(kStandardStream);  // from standard input to standard output
  } else {
    // One name, as when a file is dropped on the program: the output goes beside the input.
    run.output_name = WithExtension(run.input_name, OutputExtension(run.form));
    run.output_derived = true;
  }
  // Standard input, a device or a pipe is read when it is loaded: checking never waits for it.
  run.input_is_stream = run.input_name == kStandardStream ||
                        platform::NamesStandardInput(run.input_name) ||
                        platform::IsSpecialFile(run.input_name);
  if (!run.input_is_stream && !platform::IsExistingFile(run.input_name)) {
    ReportMissingInput(console, run.input_name);
    return false;
  }
  return CheckFiles(run);
}

bool CheckFiles(RunContext& run) {
  support::Console& console = run.console;
  // Standard output that is the input never comes this far (InputOnStandardHandle); a stream is
  // read from its copy.
  if (!run.input_is_stream && run.output_name != kStandardStream &&
      IsSameFile(run.input_name, run.output_name)) {
    ReportSameFile(console);
    return false;
  }
  // A chess file is never an output: not by its name, nor where its name leads.
  if (run.output_name != kStandardStream &&
      (IsChessFileName(run.output_name) ||
       IsChessFileName(platform::OutputTargetName(run.output_name)))) {
    console.Beep();
    console.WriteLine(support::FormatText(
        u"Die Outdatei \"%s\" wäre eine Schachdatei (.pgn): sie wird nicht geschrieben!",
        {run.output_name}));
    return false;
  }
  // A name the program made is only ever written as a file of its own: a link planted there
  // would lead the text elsewhere, a device or a pipe would take it (or keep the run waiting).
  if (run.output_derived) {
    const platform::NameKind kind = platform::KindOfName(run.output_name);
    if (kind == platform::NameKind::kLink || kind == platform::NameKind::kOther) {
      console.Beep();
      console.WriteLine(support::FormatText(
          kind == platform::NameKind::kLink
              ? u"Die Outdatei \"%s\" ist ein symbolischer Link: sie wird nicht geschrieben!"
              : u"Die Outdatei \"%s\" ist ein Gerät oder eine Pipe: sie wird nicht geschrieben!",
          {run.output_name}));
      return false;
    }
  }
  // Only 0 refuses; -1 (no directory entry found) lets the loader report the file. A stream's
  // size is known once it is loaded.
  if (!run.input_is_stream && support::GetFileSize(run.input_name) == 0) {
    console.Beep();
    console.WriteLine(support::FormatText(u"Die Indatei \"%s\" ist leer!", {run.input_name}));
    return false;
  }
  return true;
}

}  // namespace pgn2dots::app
