#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/run_context.h"

namespace pgn2dots::app {

/// The batch form: converts each input that the names of run.batch_names stand for into its own
/// output beside it, named as the one-name form names it, with the usual messages for each; a
/// file that fails does not stop the others. Ends with "<n> von <m> Dateien umgewandelt.".
/// Refuses "-" among the names. Returns whether every file was converted.
bool RunBatch(RunContext& run);

}  // namespace pgn2dots::app
