#include "platform/posix/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace pgn2dots::platform::posix {

namespace {

// Every signal whose default action ends the process, apart from SIGKILL (which no handler sees)
// and the real-time signals, which are added at run time. Those that come from outside are held
// off by EndingSignalsHeld; a fault (SIGSEGV, ...) comes from the thread itself and is never held.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
    SIGPROF,   SIGXCPU, SIGXFSZ, SIGPIPE, SIGABRT, SIGTRAP, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

/// The signals held off and handled: the ending ones, and the real-time signals where there are.
sigset_t HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : kEndingSignals) sigaddset(&held, signal_number);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&held, signal_number);
  }
#endif
  return held;
}

// A signal handler may only read what needs no allocation and call what is async-signal-safe:
// fixed buffers, a flag that is written after the path, and unlink.
struct Slot {
  char path[PATH_MAX];
  std::atomic<int> set{0};
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[2];

struct TerminalNote {
  int fd = -1;
  tcflag_t termios::*field = nullptr;  // null: all of `modes`
  tcflag_t flag = 0;
  bool was_on = false;
  termios modes{};
  std::atomic<int> set{0};
};

TerminalNote terminal_notes[3];

/// Async-signal-safe: tcgetattr, tcsetattr and sigaction only. Restored in the opposite order of
/// the slots, so that slots on one terminal end as it was.
void RestoreTerminalNow() {
  // A job that is no longer in the foreground may still set its terminal's modes when it ignores
  // SIGTTOU; otherwise it would be stopped here.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  const bool ignoring = sigaction(SIGTTOU, &ignore, &before) == 0;
  for (std::size_t i = std::size(terminal_notes); i-- > 0;) {
    TerminalNote& noted = terminal_notes[i];
    if (noted.set.exchange(0) == 0) continue;
    if (noted.field == nullptr) {
      tcsetattr(noted.fd, TCSANOW, &noted.modes);
      continue;
    }
    termios modes{};
    if (tcgetattr(noted.fd, &modes) != 0) continue;
    modes.*noted.field =
        noted.was_on ? (modes.*noted.field | noted.flag) : (modes.*noted.field & ~noted.flag);
    tcsetattr(noted.fd, TCSANOW, &modes);
  }
  if (ignoring) sigaction(SIGTTOU, &before, nullptr);
}

void RemoveAndRaise(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.set.load() != 0) unlink(slot.path);
  }
  RestoreTerminalNow();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

/// Handles the signal when the process leaves it to its default action; signals the process
/// ignores or handles itself stay as they are.
void HandleIfDefault(int signal_number, const struct sigaction& remove) {
  struct sigaction before {};
  if (sigaction(signal_number, nullptr, &before) == 0 && (before.sa_flags & SA_SIGINFO) == 0 &&
      before.sa_handler == SIG_DFL) {
    sigaction(signal_number, &remove, nullptr);
  }
}

void InstallHandlers() {
  struct sigaction remove {};
  remove.sa_handler = RemoveAndRaise;
  remove.sa_mask = HeldSignals();
  for (const int signal_number : kEndingSignals) HandleIfDefault(signal_number, remove);
  for (const int signal_number : kFaultSignals) HandleIfDefault(signal_number, remove);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    HandleIfDefault(signal_number, remove);
  }
#endif
}

void InstallHandlersOnce() {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
}

}  // namespace

bool RemoveOnEndingSignal(RemovalSlot slot, const std::string& path) {
  InstallHandlersOnce();
  Slot& kept = slots[static_cast<std::size_t>(slot)];
  kept.set.store(0);
  if (path.size() >= sizeof kept.path) return false;
  std::memcpy(kept.path, path.c_str(), path.size() + 1);
  kept.set.store(1);
  return true;
}

void ForgetRemoval(RemovalSlot slot) { slots[static_cast<std::size_t>(slot)].set.store(0); }

void RestoreOnEndingSignal(TerminalSlot slot, int fd, tcflag_t termios::*field, tcflag_t flag,
                           bool was_on) {
  InstallHandlersOnce();
  TerminalNote& noted = terminal_notes[static_cast<std::size_t>(slot)];
  if (noted.set.load() != 0) return;
  noted.fd = fd;
  noted.field = field;
  noted.flag = flag;
  noted.was_on = was_on;
  noted.set.store(1);
}

void RestoreOnEndingSignal(int fd, const termios& modes) {
  InstallHandlersOnce();
  TerminalNote& noted = terminal_notes[static_cast<std::size_t>(TerminalSlot::kKey)];
  noted.set.store(0);
  noted.fd = fd;
  noted.field = nullptr;
  noted.modes = modes;
  noted.set.store(1);
}

void ForgetTerminal(TerminalSlot slot) {
  terminal_notes[static_cast<std::size_t>(slot)].set.store(0);
}

void RestoreTerminal() { RestoreTerminalNow(); }

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = HeldSignals();
  pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace pgn2dots::platform::posix
