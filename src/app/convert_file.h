#pragma once

// One input converted into its output, stage by stage, with the progress lines and messages of
// each stage: what the one-file run and every file of the batch form run.

#include <functional>
#include <string_view>

#include "app/run_context.h"
#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "reader/load_input.h"

namespace pgn2dots::app {

/// Prints the two file names and an empty line.
void ShowFileNames(RunContext& run);

/// Loads the input of the run between "Lade ..." and "OK.": standard input, or a device or pipe
/// (run.input_is_stream), is first read to its end into a temporary file (run.spooled_input);
/// then the input is opened and checked to be decodable (LoadInput). A failure completes the line
/// with "Fehler!" after a beep and says that the input could not be loaded and why; a stream that
/// gave no byte is refused as an empty input.
bool LoadStage(RunContext& run, reader::OpenedInput& input);
/// The deciding pass (DecideHasGames) between "Daten bearbeiten..." and "OK." or "Keine Daten!".
/// False only when the input could not be read again or changed since it was loaded, reported as
/// a load failure.
bool DecideStage(support::Console& console, std::u16string_view input_name,
                 reader::OpenedInput& input, bool& has_games);
/// Opens the output, lets `convert` write the whole output text into it and commits it once the
/// input is unchanged (SaveOutput), between "Speichere ..." and "OK.", or "Fehler!", that the
/// output could not be saved and the reason ("Grund: ...") after a beep. When the reader of
/// standard output has gone (a closed pipe), the progress line is only ended: no beep, no message.
/// `naming` says who named the output (platform::OutputFile::Naming).
bool SaveStage(support::Console& console, std::u16string_view output_name,
               const base::ByteSource& input, const std::function<void(base::ByteSink&)>& convert,
               platform::OutputFile::Naming naming = platform::OutputFile::Naming::kTyped);
/// Loads, decides and saves, stopping at the first stage that fails, then prints the closing line.
/// Returns whether the output was written.
bool ConvertFile(RunContext& run);

}  // namespace pgn2dots::app
