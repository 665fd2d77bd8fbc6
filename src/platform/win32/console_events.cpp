#include "platform/win32/console_events.h"

#include <mutex>

namespace pgn2dots::platform::win32 {

namespace {

struct Removal {
  HANDLE handle = nullptr;
  std::wstring name;
  bool set = false;
};

// The handler runs on a thread of its own, which the system starts for the event; it may lock.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

Removal removals[1];  // one per RemovalSlot

BOOL WINAPI RemoveFiles(DWORD /*event*/) {
  const std::lock_guard<std::recursive_mutex> held(Lock());
  for (Removal& removal : removals) {
    if (!removal.set) continue;
    if (removal.handle != nullptr) {
      FILE_DISPOSITION_INFO dispose{};
      dispose.DeleteFile = TRUE;
      SetFileInformationByHandle(removal.handle, FileDispositionInfo, &dispose, sizeof dispose);
    } else {
      DeleteFileW(removal.name.c_str());
    }
    removal.set = false;
  }
  // The system's own handling follows: the process ends.
  return FALSE;
}

}  // namespace

void RemoveOnConsoleEvent(RemovalSlot slot, HANDLE handle, const std::wstring& name) {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(RemoveFiles, TRUE); });
  const std::lock_guard<std::recursive_mutex> held(Lock());
  Removal& removal = removals[static_cast<std::size_t>(slot)];
  removal.handle = handle;
  removal.name = name;
  removal.set = true;
}

void ForgetRemoval(RemovalSlot slot) {
  const std::lock_guard<std::recursive_mutex> held(Lock());
  removals[static_cast<std::size_t>(slot)].set = false;
}

ConsoleEventsHeld::ConsoleEventsHeld() { Lock().lock(); }

ConsoleEventsHeld::~ConsoleEventsHeld() { Lock().unlock(); }

}  // namespace pgn2dots::platform::win32
