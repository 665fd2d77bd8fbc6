#pragma once

// Files that must not outlive the process: a signal whose default action ends it (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGXCPU, the real-time signals, a fault such as
// SIGSEGV, ...) removes them before the process ends by that signal as it would have without them.
// Only SIGKILL cannot be seen; the files that matter have no name where the system allows it.

#include <signal.h>

#include <cstdint>
#include <string>

namespace pgn2dots::platform::posix {

/// What a removal slot holds: each holds one path at a time.
enum class RemovalSlot : std::uint8_t { kSpooledInput, kOutput };

/// Removes `path` should an ending signal come, until ForgetRemoval; the handlers are installed
/// with the first call (a signal the process ignores stays ignored). False when the path is too
/// long to be kept, which leaves it to the caller.
bool RemoveOnEndingSignal(RemovalSlot slot, const std::string& path);

/// The path of the slot is no longer removed by a signal.
void ForgetRemoval(RemovalSlot slot);

/// Holds the ending signals off for the calling thread while it lives, so that a file created or
/// renamed in between is known to the removal before a signal can end the process.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace pgn2dots::platform::posix
