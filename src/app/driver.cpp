#include "app/driver.h"

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "app/batch.h"
#include "app/check_command_line.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/decide_has_games.h"
#include "reader/load_input.h"
#include "support/text_helpers.h"
#include "writer/save_output.h"

namespace pgn2dots::app {

namespace {

constexpr std::u16string_view kYear = u"2019";
constexpr std::u16string_view kVersion = u"V1.01";

/// Restores the process error mode however the run ends.
class ErrorModeGuard {
 public:
  ErrorModeGuard() : saved_error_mode_(platform::SetErrorMode(platform::kFailCriticalErrors)) {}
  ~ErrorModeGuard() { platform::SetErrorMode(saved_error_mode_); }
  ErrorModeGuard(const ErrorModeGuard&) = delete;
  ErrorModeGuard& operator=(const ErrorModeGuard&) = delete;

 private:
  std::uint32_t saved_error_mode_;
};

/// The last-resort report: "<type name>: <message>" after a beep and an empty line, which
/// completes a progress text left without a line end.
void ReportError(support::Console& console, const char* type_name, const char* message) {
  console.Beep();
  console.WriteLine(u"");
  // Error messages of the program and the platform are UTF-8.
  console.WriteLine(base::DecodeUtf8(type_name) + u": " + base::DecodeUtf8(message));
}

/// The readable name of an error's type, as the compiler spells it in the source.
std::string TypeNameOf(const std::exception& error) {
  const char* const mangled = typeid(error).name();
#if __has_include(<cxxabi.h>)
  int status = 0;
  char* const demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr) {
    std::string name(demangled);
    std::free(demangled);
    return name;
  }
#endif
  return mangled;
}

/// After a beep, completes the progress line with "Fehler!", says what failed (`what`, with the
/// file's name for its "%s") and why.
void ReportFailure(support::Console& console, std::u16string_view what, std::u16string_view name,
                   std::string_view reason) {
  console.Beep();
  console.WriteLine(u"Fehler!");
  console.WriteLine(support::FormatText(what, {name}));
  console.WriteLine(u"Grund: " + base::DecodeUtf8(reason));
}

void ReportLoadFailure(support::Console& console, std::u16string_view input_name,
                       std::string_view reason) {
  ReportFailure(console, u"Die Indatei \"%s\" konnte nicht geladen werden!", input_name, reason);
}

void ReportSaveFailure(support::Console& console, std::u16string_view output_name,
                       std::string_view reason) {
  ReportFailure(console, u"Die Outdatei \"%s\" konnte nicht gespeichert werden!", output_name,
                reason);
}

/// "12 Partien umgewandelt.", "1 Partie umgewandelt, 3 ohne Züge übersprungen."
std::u16string CountsLine(const pipeline::GameCounts& counts) {
  std::u16string line = support::GermanCount(counts.converted);
  line.append(counts.converted == 1 ? u" Partie umgewandelt" : u" Partien umgewandelt");
  if (counts.skipped != 0) {
    line.append(u", ").append(support::GermanCount(counts.skipped));
    line.append(u" ohne Z\u00FCge \u00FCbersprungen");
  }
  line.push_back(u'.');
  return line;
}

}  // namespace

bool LoadStage(support::Console& console, std::u16string_view input_name, std::u16string_view path,
               reader::OpenedInput& input) {
  console.Write(support::FormatText(u"Lade \"%s\"...", {input_name}));
  const reader::LoadResult loaded = reader::LoadInput(path, input);
  if (!loaded.loaded) {
    ReportLoadFailure(console, input_name, loaded.reason);
    return false;
  }
  console.WriteLine(u"OK.");
  return true;
}

bool DecideStage(support::Console& console, std::u16string_view input_name,
                 reader::OpenedInput& input, bool& has_games) {
  console.Write(u"Daten bearbeiten...");
  const reader::Decision decision = reader::DecideHasGames(input);
  if (!decision.read) {
    // The input could not be read again, or changed since it was loaded: a load failure.
    ReportLoadFailure(console, input_name, decision.reason);
    return false;
  }
  has_games = decision.has_games;
  console.WriteLine(has_games ? u"OK." : u"Keine Daten!");
  return true;
}

bool SaveStage(support::Console& console, std::u16string_view output_name,
               const base::ByteSource& input, const std::function<void(base::ByteSink&)>& convert,
               platform::OutputFile::Naming naming) {
  console.Write(support::FormatText(u"Speichere \"%s\"...", {output_name}));
  const writer::SaveResult saved = writer::SaveOutput([&] {
    writer::OutputTarget output(output_name, naming);
    convert(output.Sink());
    output.Commit(input);
  });
  switch (saved.outcome) {
    case writer::SaveResult::Outcome::kSaved:
      console.WriteLine(u"OK.");
      return true;
    case writer::SaveResult::Outcome::kReaderGone:
      // The user ended the run on purpose: the progress line is only ended.
      console.WriteLine(u"");
      return false;
    case writer::SaveResult::Outcome::kFailed:
      break;
  }
  ReportSaveFailure(console, output_name, saved.reason);
  return false;
}

void InitProgram(RunContext& run) {
  run.input_name.clear();
  run.output_name.clear();
  run.console.WriteLine(u"");
  run.console.WriteBanner(kYear, kVersion);
  run.console.WriteLine(u"");
}

void ShowFileNames(RunContext& run) {
  run.console.WriteLine(support::FormatText(u"Indatei: \"%s\"", {run.input_name}));
  run.console.WriteLine(support::FormatText(u"Outdatei: \"%s\"", {run.output_name}));
  run.console.WriteLine(u"");
}

bool RunConversion(RunContext& run) {
  ShowFileNames(run);
  return ConvertFile(run);
}

bool ConvertFile(RunContext& run) {
  // Open the input and settle how it is decoded.
  reader::OpenedInput input;
  if (!LoadStage(run.console, run.input_name, run.InputPath(), input)) return false;
  // The deciding pass stops at the first game that will be stored.
  bool has_games = false;
  if (!DecideStage(run.console, run.input_name, input, has_games)) return false;
  if (!has_games) {
    run.console.Beep();
    run.console.WriteLine(u"Es wurden keine Daten zum Auswerten gefunden!");
    return false;
  }
  // Open the output, convert every game into it (reader, conversion and writer, on every core)
  // and commit it.
  const std::size_t threads = pipeline::ThreadCount();
  pipeline::GameCounts counts;
  const bool saved = SaveStage(
      run.console, run.output_name, *input.source,
      [&](base::ByteSink& output) {
        counts = pipeline::ConvertGames(*input.source, input.ansi, output, platform::AnsiCodePage(),
                                        threads, {run.form, run.brf_size});
      },
      run.output_derived ? platform::OutputFile::Naming::kDerived
                         : platform::OutputFile::Naming::kTyped);
  if (!saved) return false;
  run.console.WriteLine(support::FormatText(u"Die Outdatei \"%s\" wurde erfolgreich gespeichert!",
                                            {run.output_name}));
  run.console.WriteLine(CountsLine(counts));
  return true;
}

int RunReportingErrors(support::Console& console, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const base::Error& error) {
      ReportError(console, error.TypeName(), error.what());
    } catch (const std::bad_alloc&) {
      ReportError(console, "OutOfMemoryError", "Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
      // Any other error is reported the same way, under the name of its type
      // ("std::length_error: basic_string::_M_create").
      ReportError(console, TypeNameOf(error).c_str(), error.what());
    }
  } catch (const std::exception& error) {
    // Even the report could not be written: standard output is gone.
    platform::WriteStdErr(std::string("pgn2dots: ") + error.what() + "\n");
    return 1;
  }
  return 0;
}

int RunProgram() {
  const support::CommandLine params = ReadCommandLine();
  // Started by a drop onto it in Explorer, every name is an input (IsBatchForm).
  const bool own_window = platform::OpenStdConsole()->HasOwnConsoleWindow();
  // Standard output that is an input ("pgn2dots a.pgn - >> a.pgn") takes nothing: neither the
  // text nor a message. With the output on standard output, the console's texts go to standard
  // error, so that standard output carries the converted text alone.
  const bool output_is_input =
      InputOnStandardHandle(params, own_window, platform::StandardHandle::kOutput).has_value();
  const bool to_error = output_is_input || WritesToStandardOutput(params, own_window);
  if (to_error && InputOnStandardHandle(params, own_window, platform::StandardHandle::kError)) {
    return 1;  // standard error is an input too: there is nowhere to say a word
  }
  std::unique_ptr<platform::StdConsole> std_console =
      platform::OpenStdConsole(to_error ? platform::ConsoleStream::kStandardError
                                        : platform::ConsoleStream::kStandardOutput);
  support::Console console(*std_console);
  ErrorModeGuard error_mode;
  bool written = false;
  bool help_asked = false;
  int exit_code = RunReportingErrors(console, [&] {
    RunContext run{console, {}, {}};
    InitProgram(run);
    if (output_is_input) {
      ReportSameFile(console);
      return;
    }
    const bool checked = CheckCommandLine(run, params);
    help_asked = run.help_asked;
    if (!checked) return;
    // The batch form has written when every file was converted.
    written = run.batch_names.empty() ? RunConversion(run) : RunBatch(run);
    // Leaving, the run removes standard input's temporary file, whatever way it ends.
  });
  WaitForKeyInOwnWindow(console);
  // The caller must know whether the output came (after many files, whether each came), so
  // that "pgn2dots a.pgn a.txt && rm a.pgn" never removes the only copy.
  return written || help_asked ? exit_code : 1;
}

void WaitForKeyInOwnWindow(support::Console& console) {
  try {
    if (!console.HasOwnConsoleWindow()) return;
    console.Write(u"Taste drücken zum Beenden...");
    console.ReadKey();
    console.WriteLine(u"");
  } catch (const base::InOutError&) {
    // The window is gone: there is nobody to wait for.
  }
}

}  // namespace pgn2dots::app
