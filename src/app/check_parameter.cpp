#include "app/check_parameter.h"

#include <optional>
#include <string>
#include <vector>

#include "app/help_screen.h"
#include "platform/platform.h"
#include "support/kv_files.h"
#include "support/kv_parameter.h"
#include "support/kv_utils.h"

namespace pgn2dots::app {

namespace {

constexpr std::u16string_view kInExtension = u".pgn";
constexpr std::u16string_view kOutExtension = u".txt";

/// How the switches of this platform's command line look.
struct SwitchRules {
  support::TCharSet zeichen;
  bool whole_arguments = false;
  std::vector<std::u16string_view> help;
};

/// On Windows every "/" starts a switch, and the command line is one text, split at "|" too. On
/// POSIX "/" separates directories and the shell hands over every name as it is, so each argument
/// is one entry: a switch when it begins with "-" ("my-games.pgn" is a file name), otherwise a
/// file name, "|" and blanks included.
bool IsPosixCommandLine() { return platform::PathSeparators() == u"/"; }

SwitchRules PlatformSwitchRules() {
  if (IsPosixCommandLine()) return {{u'-'}, true, {u"-?", u"-H", u"--help"}};
  return {{u'/'}, false, {u"/?", u"/H"}};
}

/// The parameter list the splitter sees. On POSIX the documented Windows help forms "/?", "/h"
/// and "/H" stand as whole arguments for "-?" and "-H"; any other "/" belongs to a file name.
std::vector<std::u16string> CommandLineEntries() {
  if (!IsPosixCommandLine()) return support::SplitParameterText(u"");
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

/// The full path as the file system compares names: upper-cased by the user's locale where case
/// does not count (Windows), exactly as it is where it does ("g.pgn" and "G.PGN" on POSIX).
std::u16string ComparableFullPath(std::u16string_view name) {
  std::u16string path = platform::FullPathName(name).value_or(u"");
  if (platform::FileNamesIgnoreCase()) {
    for (char16_t& c : path) c = platform::UpperCaseChar(c);
  }
  return path;
}

/// Both names lead to the same file: the same full path, or (a hard link, a symbolic link, a ".."
/// detour through a link, a folder whose file system ignores case) the same existing file under
/// another name.
bool IsSameFile(std::u16string_view indatei, std::u16string_view outdatei) {
  return ComparableFullPath(indatei) == ComparableFullPath(outdatei) ||
         platform::IsSameExistingFile(indatei, outdatei);
}

bool IsHelpSwitch(const SwitchRules& rules, std::u16string_view entry) {
  for (std::u16string_view help : rules.help) {
    if (entry == help) return true;
  }
  return false;
}

}  // namespace

std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension) {
  // "partie." has the extension "."; in "daten.alt\partie" the last "." stands before a
  // separator, so the name has none.
  std::u16string stops(u".");
  stops.append(platform::PathSeparators());
  const std::size_t last = name.find_last_of(stops);
  std::u16string result(name);
  if (last == std::u16string_view::npos || name[last] != u'.') result.append(default_extension);
  return result;
}

bool CheckParameter(RunContext& run) {
  support::KvKonsole& konsole = run.konsole;
  const SwitchRules rules = PlatformSwitchRules();
  const support::TParamClass params(CommandLineEntries(), rules.zeichen, true,
                                    rules.whole_arguments);

  if (params.ParameterCount() >= 1) {
    const std::u16string first_switch = params.GetParameter(1);
    if (IsHelpSwitch(rules, first_switch)) {
      ShowHelp(konsole, false);
      return false;
    }
    ShowHelp(konsole, true);
    konsole.WriteLnKonsole(
        support::FormatText(u"Der Parameter \"%s\" existiert nicht!", {first_switch}));
    return false;
  }

  if (params.DateienCount() != 2) {
    ShowHelp(konsole, true);
    konsole.WriteLnKonsole(u"Es muss In- und Outdatei angegeben werden!");
    return false;
  }

  run.Indatei = WithDefaultExtension(params.GetDateien(1), kInExtension);
  run.Outdatei = WithDefaultExtension(params.GetDateien(2), kOutExtension);

  if (!platform::IsExistingFile(run.Indatei)) {
    konsole.Beep();
    konsole.WriteLnKonsole(
        support::FormatText(u"Die Indatei \"%s\" existiert nicht!", {run.Indatei}));
    return false;
  }

  if (IsSameFile(run.Indatei, run.Outdatei)) {
    konsole.Beep();
    konsole.WriteLnKonsole(u"In- und Outdatei dürfen nicht denselben Namen haben!");
    return false;
  }

  // Only 0 refuses; -1 (no directory entry found) lets the loader report the file.
  if (support::GetFileSize(run.Indatei) == 0) {
    konsole.Beep();
    konsole.WriteLnKonsole(support::FormatText(u"Die Indatei \"%s\" ist leer!", {run.Indatei}));
    return false;
  }
  return true;
}

}  // namespace pgn2dots::app
