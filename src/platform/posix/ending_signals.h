#pragma once

// What must not outlive the process: files, and the terminal modes the console changed. A signal
// whose default action ends it (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGXCPU, the
// real-time signals, a fault such as SIGSEGV, ...) removes the files and puts the modes back before
// the process ends by that signal as it would have without them. Only SIGKILL cannot be seen; the
// files that matter have no name where the system allows it.

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>

namespace pgn2dots::platform::posix {

/// What a removal slot holds: each holds one path at a time.
enum class RemovalSlot : std::uint8_t { kSpooledInput, kOutput };

/// Removes `path` should an ending signal come, until ForgetRemoval; the handlers are installed
/// with the first call (a signal the process ignores stays ignored). False when the path is too
/// long to be kept: a signal then leaves that file behind.
bool RemoveOnEndingSignal(RemovalSlot slot, const std::string& path);

/// The path of the slot is no longer removed by a signal.
void ForgetRemoval(RemovalSlot slot);

/// What the console changes of a terminal's modes: one flag for its whole life (processed output
/// on the stream of its texts, signal keys on standard input), and all modes while it waits for a
/// key.
enum class TerminalSlot : std::uint8_t { kOutput, kInput, kKey };

/// Notes that `flag` of the modes field `field` of the terminal `fd` was `was_on` before the
/// console changes it (kOutput, kInput): an ending signal, or RestoreTerminal, puts that flag
/// back and leaves the other modes as they are then. A slot keeps what it noted first, the flag
/// as the process found it.
void RestoreOnEndingSignal(TerminalSlot slot, int fd, tcflag_t termios::*field, tcflag_t flag,
                           bool was_on);

/// Notes all modes of the terminal `fd` before the console changes them to wait for a key (kKey),
/// until ForgetTerminal.
void RestoreOnEndingSignal(int fd, const termios& modes);

/// The slot's modes are no longer put back: the console did it itself.
void ForgetTerminal(TerminalSlot slot);

/// Puts back what every slot noted, the last noted first, and forgets them. Works also when the
/// process is no longer in the terminal's foreground.
void RestoreTerminal();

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
