#pragma once

#include <string>

#include "support/kv_konsole.h"

namespace pgn2dots::app {

/// The state of one run: the console and the two file names the command-line check sets.
struct RunContext {
  support::KvKonsole& konsole;
  std::u16string Indatei;
  std::u16string Outdatei;
};

}  // namespace pgn2dots::app
