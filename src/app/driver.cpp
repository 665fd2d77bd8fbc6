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
#include "app/check_parameter.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/load_indatei.h"
#include "reader/read_daten.h"
#include "support/kv_utils.h"
#include "writer/save_outdatei.h"

namespace pgn2dots::app {

namespace {

constexpr std::u16string_view kYear = u"2019";
constexpr std::u16string_view kVersion = u"V1.01";

/// Restores the process error mode however the run ends.
class ErrorModeGuard {
 public:
  ErrorModeGuard() : SavedErrorMode(platform::SetErrorMode(platform::kFailCriticalErrors)) {}
  ~ErrorModeGuard() { platform::SetErrorMode(SavedErrorMode); }
  ErrorModeGuard(const ErrorModeGuard&) = delete;
  ErrorModeGuard& operator=(const ErrorModeGuard&) = delete;

 private:
  std::uint32_t SavedErrorMode;
};

/// The last-resort report: "<type name>: <message>" after a beep and an empty line, which
/// completes a progress text left without a line end.
void ReportError(support::KvKonsole& konsole, const char* type_name, const char* message) {
  konsole.Beep();
  konsole.WriteLnKonsole(u"");
  // Error messages of the program and the platform are UTF-8.
  konsole.WriteLnKonsole(base::DecodeUtf8(type_name) + u": " + base::DecodeUtf8(message));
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

}  // namespace

void InitProgram(RunContext& run) {
  run.Indatei.clear();
  run.Outdatei.clear();
  run.konsole.WriteLnKonsole(u"");
  run.konsole.WriteBanner(kYear, kVersion);
  run.konsole.WriteLnKonsole(u"");
}

void ShowDateien(RunContext& run) {
  run.konsole.WriteLnKonsole(support::FormatText(u"Indatei: \"%s\"", {run.Indatei}));
  run.konsole.WriteLnKonsole(support::FormatText(u"Outdatei: \"%s\"", {run.Outdatei}));
  run.konsole.WriteLnKonsole(u"");
}

bool RunConversion(RunContext& run) {
  ShowDateien(run);
  return ConvertDateien(run);
}

bool ConvertDateien(RunContext& run) {
  reader::InListe in_liste;
  if (!reader::LoadIndatei(run.konsole, run.Indatei, run.InputPath(), in_liste)) return false;
  // The deciding pass stops at the first game that will be stored.
  bool has_games = false;
  if (!reader::ReadDaten(run.konsole, run.Indatei, in_liste, has_games)) return false;
  if (!has_games) {
    run.konsole.Beep();
    run.konsole.WriteLnKonsole(u"Es wurden keine Daten zum Auswerten gefunden!");
    return false;
  }
  // The output pass: reader, conversion and writer, on every core.
  const std::size_t threads = pipeline::ThreadCount();
  const auto write_games = [&](base::ByteSink& file) {
    pipeline::ConvertGames(*in_liste.source, in_liste.ansi, file, platform::AnsiCodePage(), threads,
                           {run.form, run.brf_size});
  };
  if (!writer::SaveOutdatei(run.konsole, run.Outdatei, *in_liste.source, write_games)) {
    return false;
  }
  run.konsole.WriteLnKonsole(
      support::FormatText(u"Die Outdatei \"%s\" wurde erfolgreich gespeichert!", {run.Outdatei}));
  return true;
}

int RunReportingErrors(support::KvKonsole& konsole, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const base::Error& error) {
      ReportError(konsole, error.TypeName(), error.what());
    } catch (const std::bad_alloc&) {
      ReportError(konsole, "OutOfMemoryError", "Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
      // Any other error is reported the same way, under the name of its type
      // ("std::length_error: basic_string::_M_create").
      ReportError(konsole, TypeNameOf(error).c_str(), error.what());
    }
  } catch (const std::exception& error) {
    // Even the report could not be written: standard output is gone.
    platform::WriteStdErr(std::string("pgn2dots: ") + error.what() + "\n");
    return 1;
  }
  return 0;
}

int RunProgram() {
  const support::TParamClass params = ReadCommandLine();
  // With the output on standard output, the console's texts go to standard error, so that
  // standard output carries the converted text alone.
  std::unique_ptr<platform::StdConsole> console = platform::OpenStdConsole(
      WritesToStandardOutput(params) ? platform::ConsoleStream::kStandardError
                                     : platform::ConsoleStream::kStandardOutput);
  support::KvKonsole konsole(*console);
  ErrorModeGuard error_mode;
  bool written = false;
  bool batch = false;
  int exit_code = RunReportingErrors(konsole, [&] {
    RunContext run{konsole, {}, {}};
    InitProgram(run);
    if (!CheckParameter(run, params)) return;
    batch = !run.batch_names.empty();
    // The batch form has written when every file was converted.
    written = batch ? RunBatch(run) : RunConversion(run);
    // Leaving, the run removes standard input's temporary file, whatever way it ends.
  });
  WaitForKeyInOwnWindow(konsole);
  // In a pipeline the caller must know whether the output came; after many files, whether
  // each came.
  if ((batch || UsesStandardStreams(params)) && !written) exit_code = 1;
  return exit_code;
}

void WaitForKeyInOwnWindow(support::KvKonsole& konsole) {
  try {
    if (!konsole.HasOwnKonsoleWindow()) return;
    konsole.WriteKonsole(u"Taste drücken zum Beenden...");
    konsole.ReadKey();
    konsole.WriteLnKonsole(u"");
  } catch (const base::InOutError&) {
    // The window is gone: there is nobody to wait for.
  }
}

}  // namespace pgn2dots::app
