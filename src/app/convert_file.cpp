#include "app/convert_file.h"

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "base/code_page.h"
#include "base/errors.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/decide_has_games.h"
#include "reader/load_input.h"
#include "support/file_size.h"
#include "support/text_helpers.h"
#include "writer/save_output.h"

namespace pgn2dots::app {

namespace {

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

void ShowFileNames(RunContext& run) {
  run.console.WriteLine(support::FormatText(u"Indatei: \"%s\"", {run.input_name}));
  run.console.WriteLine(support::FormatText(u"Outdatei: \"%s\"", {run.output_name}));
  run.console.WriteLine(u"");
}

bool LoadStage(RunContext& run, reader::OpenedInput& input) {
  support::Console& console = run.console;
  console.Write(support::FormatText(u"Lade \"%s\"...", {run.input_name}));
  if (run.input_is_stream) {
    // Read once to its end, so that each pass can read it again like a file.
    const bool standard_input =
        run.input_name == kStandardStream || platform::NamesStandardInput(run.input_name);
    try {
      run.spooled_input = std::make_unique<platform::SpooledInput>(
          standard_input ? std::u16string_view() : std::u16string_view(run.input_name));
    } catch (const base::InOutError& error) {
      ReportLoadFailure(console, run.input_name, error.Reason());
      return false;
    } catch (const std::bad_alloc&) {
      ReportLoadFailure(console, run.input_name, "Zu wenig Arbeitsspeicher.");
      return false;
    }
    if (support::GetFileSize(run.spooled_input->Name()) == 0) {
      console.Beep();
      console.WriteLine(u"Fehler!");
      console.WriteLine(support::FormatText(u"Die Indatei \"%s\" ist leer!", {run.input_name}));
      return false;
    }
  }
  const reader::LoadResult loaded = reader::LoadInput(run.InputPath(), input);
  if (!loaded.loaded) {
    ReportLoadFailure(console, run.input_name, loaded.reason);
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

bool ConvertFile(RunContext& run) {
  // Open the input and settle how it is decoded.
  reader::OpenedInput input;
  if (!LoadStage(run, input)) return false;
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

}  // namespace pgn2dots::app
