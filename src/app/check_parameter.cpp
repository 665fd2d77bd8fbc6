#include "app/check_parameter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/help_screen.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/kv_files.h"
#include "support/kv_parameter.h"
#include "support/kv_utils.h"

namespace pgn2dots::app {

namespace {

constexpr std::u16string_view kOutExtension = u".txt";
constexpr std::u16string_view kBrfExtension = u".brf";

/// How the switches of this platform's command line look.
struct SwitchRules {
  support::TCharSet zeichen;
  bool whole_arguments = false;
  std::vector<std::u16string_view> help;
  std::vector<std::u16string_view> unicode;  // Unicode Braille
  std::vector<std::u16string_view> brf;      // BRF for embossers
};

/// On Windows every "/" starts a switch, and the command line is one text, split at "|" too. On
/// POSIX "/" separates directories and the shell hands over every name as it is, so each argument
/// is one entry: a switch when it begins with "-" ("my-games.pgn" is a file name), otherwise a
/// file name, "|" and blanks included.
bool IsPosixCommandLine() { return platform::PathSeparators() == u"/"; }

SwitchRules PlatformSwitchRules() {
  if (IsPosixCommandLine()) {
    return {{u'-'}, true, {u"-?", u"-H", u"--help"}, {u"-U", u"--unicode"}, {u"-B", u"--brf"}};
  }
  return {{u'/'}, false, {u"/?", u"/H"}, {u"/U"}, {u"/B"}};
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

/// Both names lead to the same file: the same full path, or (a hard link, a symbolic link, a ".."
/// detour through a link, a folder whose file system ignores case) the same existing file under
/// another name.
bool IsSameFile(std::u16string_view indatei, std::u16string_view outdatei) {
  return ComparableFullPath(indatei) == ComparableFullPath(outdatei) ||
         platform::IsSameExistingFile(indatei, outdatei);
}

bool IsOneOf(const std::vector<std::u16string_view>& switches, std::u16string_view entry) {
  for (std::u16string_view name : switches) {
    if (entry == name) return true;
  }
  return false;
}

}  // namespace

namespace {

/// Where the extension of a name begins: its last "." behind every path separator; npos when it
/// has none ("daten.alt\partie").
std::size_t ExtensionStart(std::u16string_view name) {
  std::u16string stops(u".");
  stops.append(platform::PathSeparators());
  const std::size_t last = name.find_last_of(stops);
  return last != std::u16string_view::npos && name[last] == u'.' ? last : std::u16string_view::npos;
}

/// Reads standard input into a temporary file for the run; on failure says that the input could
/// not be loaded, and why.
bool SpoolStandardInput(RunContext& run) {
  try {
    run.spooled_input = std::make_unique<platform::SpooledInput>();
  } catch (const base::InOutError& error) {
    run.konsole.Beep();
    run.konsole.WriteLnKonsole(
        support::FormatText(u"Die Indatei \"%s\" konnte nicht geladen werden!", {run.Indatei}));
    run.konsole.WriteLnKonsole(u"Grund: " + base::DecodeUtf8(error.Reason()));
    return false;
  }
  return true;
}

}  // namespace

std::u16string ComparableFullPath(std::u16string_view name) {
  std::u16string path = platform::FullPathName(name).value_or(u"");
  if (platform::FileNamesIgnoreCase()) {
    for (char16_t& c : path) c = platform::UpperCaseChar(c);
  }
  return path;
}

std::u16string_view OutExtension(writer::OutputForm form) {
  return form == writer::OutputForm::kBrf ? kBrfExtension : kOutExtension;
}

bool IsChessFileName(std::u16string_view name) {
  if (name.size() < kInExtension.size()) return false;
  const std::u16string_view end = name.substr(name.size() - kInExtension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char16_t c = end[i];
    if ((c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c) != kInExtension[i]) {
      return false;
    }
  }
  return true;
}

void ReportMissingInput(support::KvKonsole& konsole, std::u16string_view indatei) {
  konsole.Beep();
  konsole.WriteLnKonsole(support::FormatText(u"Die Indatei \"%s\" existiert nicht!", {indatei}));
}

std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension) {
  // "partie." has the extension "."; in "daten.alt\partie" the last "." stands before a
  // separator, so the name has none.
  std::u16string result(name);
  if (ExtensionStart(name) == std::u16string_view::npos) result.append(default_extension);
  return result;
}

std::u16string WithExtension(std::u16string_view name, std::u16string_view extension) {
  std::u16string result(name.substr(0, ExtensionStart(name)));
  result.append(extension);
  return result;
}

support::TParamClass ReadCommandLine() {
  const SwitchRules rules = PlatformSwitchRules();
  return support::TParamClass(CommandLineEntries(), rules.zeichen, true, rules.whole_arguments);
}

bool WritesToStandardOutput(const support::TParamClass& params) {
  if (IsBatchForm(params)) return false;  // "-" is refused there
  return (params.DateienCount() == 2 && params.GetDateien(2) == kStandardStream) ||
         (params.DateienCount() == 1 && params.GetDateien(1) == kStandardStream);
}

bool UsesStandardStreams(const support::TParamClass& params) {
  for (std::int32_t i = 1; i <= params.DateienCount(); ++i) {
    if (params.GetDateien(i) == kStandardStream) return true;
  }
  return false;
}

bool CheckParameter(RunContext& run, const support::TParamClass& params) {
  support::KvKonsole& konsole = run.konsole;
  const SwitchRules rules = PlatformSwitchRules();
  // The switches in turn: help ends the check; one switch may choose the output form.
  bool form_chosen = false;
  for (std::int32_t i = 1; i <= params.ParameterCount(); ++i) {
    const std::u16string entry = params.GetParameter(i);
    if (IsOneOf(rules.help, entry)) {
      ShowHelp(konsole, false);
      return false;
    }
    const bool unicode = IsOneOf(rules.unicode, entry);
    if ((unicode || IsOneOf(rules.brf, entry)) && !form_chosen) {
      run.form = unicode ? writer::OutputForm::kUnicodeBraille : writer::OutputForm::kBrf;
      form_chosen = true;
      continue;
    }
    ShowHelp(konsole, true);
    konsole.WriteLnKonsole(support::FormatText(u"Der Parameter \"%s\" existiert nicht!", {entry}));
    return false;
  }
  if (params.DateienCount() == 0) {
    ShowHelp(konsole, true);
    konsole.WriteLnKonsole(u"Es muss mindestens eine Indatei angegeben werden!");
    return false;
  }
  // Many files at once: each is checked when its turn comes.
  if (IsBatchForm(params)) {
    run.batch_names = params.Dateien();
    return true;
  }
  // "-" stands for standard input or output as it is: it never gets an extension.
  const auto completed = [](std::u16string_view name, std::u16string_view extension) {
    return name == kStandardStream ? std::u16string(name) : WithDefaultExtension(name, extension);
  };
  run.Indatei = completed(params.GetDateien(1), kInExtension);
  if (params.DateienCount() == 2) {
    run.Outdatei = completed(params.GetDateien(2), OutExtension(run.form));
  } else if (run.Indatei == kStandardStream) {
    run.Outdatei = run.Indatei;  // from standard input to standard output: a filter
  } else {
    // One name, as when a file is dropped on the program: the output goes beside the input.
    run.Outdatei = WithExtension(run.Indatei, OutExtension(run.form));
  }
  if (run.Indatei == kStandardStream) {
    if (!SpoolStandardInput(run)) return false;
  } else if (!platform::IsExistingFile(run.Indatei)) {
    ReportMissingInput(konsole, run.Indatei);
    return false;
  }
  return CheckDateien(run);
}

bool CheckDateien(RunContext& run) {
  support::KvKonsole& konsole = run.konsole;
  // Standard input and output are never the same file as a named one.
  if (run.Indatei != kStandardStream && run.Outdatei != kStandardStream &&
      IsSameFile(run.Indatei, run.Outdatei)) {
    konsole.Beep();
    konsole.WriteLnKonsole(u"In- und Outdatei dürfen nicht denselben Namen haben!");
    return false;
  }
  // A chess file is never an output: not by its name, nor where its name leads.
  if (run.Outdatei != kStandardStream &&
      (IsChessFileName(run.Outdatei) ||
       IsChessFileName(platform::OutputTargetName(run.Outdatei)))) {
    konsole.Beep();
    konsole.WriteLnKonsole(support::FormatText(
        u"Die Outdatei \"%s\" wäre eine Schachdatei (.pgn): sie wird nicht geschrieben!",
        {run.Outdatei}));
    return false;
  }
  // Only 0 refuses; -1 (no directory entry found) lets the loader report the file.
  if (support::GetFileSize(run.InputPath()) == 0) {
    konsole.Beep();
    konsole.WriteLnKonsole(support::FormatText(u"Die Indatei \"%s\" ist leer!", {run.Indatei}));
    return false;
  }
  return true;
}

}  // namespace pgn2dots::app
