#include "app/batch.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/batch_names.h"
#include "app/check_command_line.h"
#include "app/convert_file.h"
#include "app/error_report.h"
#include "app/file_names.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/text_helpers.h"

namespace pgn2dots::app {

namespace {

/// One input of the batch: its names, the checks of the one-name form, the checks against the
/// other files of the run, and the conversion.
bool ConvertBatchFile(RunContext& run, const std::u16string& input, const FileSet& inputs,
                      FileSet& written) {
  support::Console& console = run.console;
  run.input_name = input;
  run.output_name = WithExtension(input, OutputExtension(run.form));
  run.output_derived = true;
  ShowFileNames(run);
  if (!CheckFiles(run)) return false;
  // Another input of the run ("a.pgn" and "a.txt" named both): it is read, never written.
  if (inputs.Contains(run.output_name)) {
    console.Beep();
    console.WriteLine(
        support::FormatText(u"Die Outdatei \"%s\" ist eine der Indateien!", {run.output_name}));
    return false;
  }
  // Two inputs that give one output ("a.pgn" and "a.PGN" on POSIX): the first one keeps it.
  if (written.Contains(run.output_name)) {
    console.Beep();
    console.WriteLine(support::FormatText(
        u"Die Outdatei \"%s\" wurde schon aus einer anderen Indatei geschrieben!",
        {run.output_name}));
    return false;
  }
  if (!ConvertFile(run)) return false;
  written.Add(run.output_name);
  return true;
}

std::u16string Number(std::size_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

bool RunBatch(RunContext& run) {
  support::Console& console = run.console;
  for (const std::u16string& name : run.batch_names) {
    if (name == kStandardStream) {
      console.Beep();
      console.WriteLine(u"\"-\" (Standardein- oder -ausgabe) geht nicht mit mehreren Dateien!");
      return false;
    }
  }
  const std::vector<BatchInput> batch =
      ExpandBatchNames(run.batch_names, platform::kProgramExpandsWildcards);
  FileSet inputs;
  for (const BatchInput& input : batch) {
    if (input.kind == BatchInput::Kind::kFile) inputs.Add(input.name);
  }
  FileSet written;
  std::size_t files = 0, converted = 0;
  bool every_folder_had_files = true;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const BatchInput& input = batch[i];
    if (i > 0) console.WriteLine(u"");
    switch (input.kind) {
      case BatchInput::Kind::kMissing:
        ++files;
        ReportMissingInput(console, input.name);
        break;
      case BatchInput::Kind::kEmptyFolder:
        every_folder_had_files = false;
        console.Beep();
        console.WriteLine(support::FormatText(
            u"Der Ordner \"%s\" enthält keine Schachdatei (.pgn)!", {input.name}));
        break;
      case BatchInput::Kind::kUnreadableFolder:
        every_folder_had_files = false;
        console.Beep();
        console.WriteLine(
            support::FormatText(u"Der Ordner \"%s\" konnte nicht gelesen werden!", {input.name}));
        console.WriteLine(u"Grund: " + base::DecodeUtf8(input.reason));
        break;
      case BatchInput::Kind::kFile: {
        ++files;
        bool done = false;
        // An error that escapes one file is reported, and the next file follows; only a console
        // that takes no more text ends the run.
        if (RunReportingErrors(
                console, [&] { done = ConvertBatchFile(run, input.name, inputs, written); }) != 0) {
          return false;
        }
        if (done) ++converted;
        break;
      }
    }
  }
  console.WriteLine(u"");
  console.WriteLine(
      support::FormatText(u"%s von %s Dateien umgewandelt.", {Number(converted), Number(files)}));
  return every_folder_had_files && converted == files;
}

}  // namespace pgn2dots::app
