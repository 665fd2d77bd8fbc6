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
  bool at_start_only = false;
  std::vector<std::u16string_view> help;
};

/// On Windows every "/" starts a switch. On POSIX "/" separates directories, so only an argument
/// that begins with "-" is a switch ("my-games.pgn" is a file name).
bool IsPosixCommandLine() { return platform::PathSeparators() == u"/"; }

SwitchRules PlatformSwitchRules() {
  if (IsPosixCommandLine()) return {{u'-'}, true, {u"-?", u"-H", u"--help"}};
  return {{u'/'}, false, {u"/?", u"/H"}};
}

/// The parameter list the splitter sees. On POSIX the documented Windows help forms "/?", "/h"
/// and "/H" stand as whole arguments for "-?" and "-H"; any other "/" belongs to a file name.
std::vector<std::u16string> CommandLineEntries() {
  std::vector<std::u16string> entries = support::SplitParameterText(u"");
  if (IsPosixCommandLine()) {
    for (std::u16string& entry : entries) {
      if (entry == u"/?") {
        entry = u"-?";
      } else if (entry == u"/h" || entry == u"/H") {
        entry = u"-H";
      }
    }
  }
  return entries;
}

std::u16string UpperFullPath(std::u16string_view name) {
  std::u16string path = platform::FullPathName(name).value_or(u"");
  for (char16_t& c : path) c = platform::UpperCaseChar(c);
  return path;
}

/// Both names lead to the same file: the same full path when upper-cased, or (a hard link, a
/// symbolic link, a ".." detour through a link) the same existing file under another name.
bool IsSameFile(std::u16string_view indatei, std::u16string_view outdatei) {
  return UpperFullPath(indatei) == UpperFullPath(outdatei) ||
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
  const support::TParamClass params(CommandLineEntries(), rules.zeichen, true, rules.at_start_only);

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
