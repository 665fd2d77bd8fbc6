#include "platform/posix/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace pgn2dots::platform::posix {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal handler may only read what needs no allocation and call what is async-signal-safe:
// fixed buffers, a flag that is written after the path, and unlink.
struct Slot {
  char path[PATH_MAX];
  std::atomic<int> set{0};
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[2];

void RemoveAndRaise(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.set.load() != 0) unlink(slot.path);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallHandlers() {
  struct sigaction remove {};
  remove.sa_handler = RemoveAndRaise;
  sigemptyset(&remove.sa_mask);
  for (const int signal_number : kEndingSignals) sigaddset(&remove.sa_mask, signal_number);
  for (const int signal_number : kEndingSignals) {
    struct sigaction before {};
    // Signals the process ignores stay ignored.
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
      sigaction(signal_number, &remove, nullptr);
    }
  }
}

}  // namespace

bool RemoveOnEndingSignal(RemovalSlot slot, const std::string& path) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  Slot& kept = slots[static_cast<std::size_t>(slot)];
  kept.set.store(0);
  if (path.size() >= sizeof kept.path) return false;
  std::memcpy(kept.path, path.c_str(), path.size() + 1);
  kept.set.store(1);
  return true;
}

void ForgetRemoval(RemovalSlot slot) { slots[static_cast<std::size_t>(slot)].set.store(0); }

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
  pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace pgn2dots::platform::posix
