#pragma once

#include <functional>
#include <string_view>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "support/console.h"

namespace pgn2dots::writer {

/// Writes the output file: `write_games` writes the whole output text into it, and the file
/// takes the new content in one step once all of it is written and the input is unchanged; on
/// any failure an existing output stays as it was. The output "-" (or the system's name of it,
/// /dev/stdout) is standard output, written as the text comes. Prints "Speichere ..." and "OK.",
/// or "Fehler!", that the output could not be saved and the reason ("Grund: ..."), after a beep;
/// running out of memory ("Zu wenig Arbeitsspeicher.") and a resource the system refuses (a
/// thread) are such failures too. When the reader of standard output has gone (a closed pipe),
/// the progress line is only ended: no beep, no message.
bool SaveOutput(support::Console& console, std::u16string_view output_name,
                const base::ByteSource& input,
                const std::function<void(base::ByteSink&)>& write_games);

}  // namespace pgn2dots::writer
