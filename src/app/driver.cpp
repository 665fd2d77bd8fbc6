#include "app/driver.h"

#include <cstdint>
#include <memory>

#include "app/batch.h"
#include "app/check_command_line.h"
#include "app/convert_file.h"
#include "app/error_report.h"
#include "base/errors.h"
#include "platform/platform.h"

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

}  // namespace

void InitProgram(RunContext& run) {
  run.input_name.clear();
  run.output_name.clear();
  run.console.WriteLine(u"");
  run.console.WriteBanner(kYear, kVersion);
  run.console.WriteLine(u"");
}

bool RunConversion(RunContext& run) {
  ShowFileNames(run);
  return ConvertFile(run);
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
