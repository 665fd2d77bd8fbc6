#pragma once

// Files that must not outlive the process: a console control event that ends it (Ctrl+C,
// Ctrl+Break, the closing of its console window, logoff, shutdown) removes them first.

#include <windows.h>

#include <cstdint>
#include <string>

namespace pgn2dots::platform::win32 {

/// What a removal slot holds: each holds one file at a time.
enum class RemovalSlot : std::uint8_t { kOutput };

/// Removes a file should a console control event end the process, until ForgetRemoval: through
/// `handle`, opened with DELETE access, which marks it for deletion (it goes when the process's
/// handles close); or, with no handle, by its `name`, which must then be open nowhere. The
/// handler is installed with the first call.
void RemoveOnConsoleEvent(RemovalSlot slot, HANDLE handle, const std::wstring& name);

/// The file of the slot is no longer removed by a console control event.
void ForgetRemoval(RemovalSlot slot);

/// Holds the removal off while it lives: a file renamed meanwhile is never removed under its new
/// name.
class ConsoleEventsHeld {
 public:
  ConsoleEventsHeld();
  ~ConsoleEventsHeld();
  ConsoleEventsHeld(const ConsoleEventsHeld&) = delete;
  ConsoleEventsHeld& operator=(const ConsoleEventsHeld&) = delete;
};

}  // namespace pgn2dots::platform::win32
